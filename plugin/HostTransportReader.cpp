#include "HostTransportReader.h"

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
