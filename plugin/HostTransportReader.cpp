#include "HostTransportReader.h"

#include <cmath>

namespace wexla
{
HostTransport readHostTransport (juce::AudioPlayHead* playHead) noexcept
{
    HostTransport transport;
    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return transport;

    if (const auto bpm = position->getBpm())
    {
        transport.hasTempo = true;
        transport.bpm = *bpm;
    }

    if (const auto ppq = position->getPpqPosition())
    {
        transport.hasPosition = true;
        transport.ppqPosition = *ppq;
    }

    // Some hosts give a rolling song's time and bar but not its position in quarter notes (Ardour to
    // an LV2 plug-in): the position follows from the time at the song's tempo when the bar it falls in
    // is the bar the host counts; a song whose tempo changed before it gives another bar, and no
    // position.
    if (! transport.hasPosition && transport.hasTempo && position->getIsPlaying())
        if (const auto seconds = position->getTimeInSeconds(); seconds && std::isfinite (*seconds) && *seconds >= 0.0)
            if (const auto bars = position->getBarCount())
            {
                const auto ppq = *seconds * transport.bpm / 60.0;
                const auto signature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
                const auto barQuarters = signature.denominator > 0 ? signature.numerator * 4.0 / signature.denominator : 4.0;
                const auto bar = barQuarters > 0.0 ? ppq / barQuarters : -1.0;
                // Within a millionth of a bar either side of its start, either bar will do.
                if (std::isfinite (bar) && std::abs (bar - (double) *bars - 0.5) <= 0.5 + 1.0e-6)
                {
                    transport.hasPosition = true;
                    transport.ppqPosition = ppq;
                }
            }

    if (const auto barStart = position->getPpqPositionOfLastBarStart())
    {
        transport.hasBarStart = true;
        transport.ppqPositionOfLastBarStart = *barStart;
    }

    if (const auto signature = position->getTimeSignature())
    {
        transport.hasTimeSignature = true;
        transport.numerator = signature->numerator;
        transport.denominator = signature->denominator;
    }

    transport.isPlaying = position->getIsPlaying();
    return transport;
}
} // namespace wexla
