#pragma once

#include <array>
#include <vector>

// Measures that tell a scraper's sound from a knock's, each a function of mono samples and their
// rate, so that any test program can hold a render beside a recording. Plain C++; the content's
// reproducibility does not depend on them.
namespace clickgen
{
    // Eight octave bands centred on 125 Hz to 16 kHz, each from its centre / sqrt 2 to centre * sqrt 2.
    constexpr int numOctaveBands = 8;
    constexpr double lowestOctaveCentreHz = 125.0;
    using OctaveProfile = std::array<double, numOctaveBands>;

    // Each band's energy in dB of the whole spectrum's, floored at 40 dB below the loudest band (as
    // differences further down go unheard): the sound's colour, whatever its loudness.
    OctaveProfile octaveBandProfile (const std::vector<float>& samples, double rate);

    // RMS over the bands of the difference between two profiles, in dB.
    double profileDistanceDb (const OctaveProfile& a, const OctaveProfile& b);

    // Power-weighted mean frequency of the whole spectrum, in Hz.
    double spectralCentroidHz (const std::vector<float>& samples, double rate);

    // Share (0 to 1) of the spectrum's energy below the given frequency; 707 Hz is the top of the
    // 500 Hz octave, where a body's boom lives.
    double energyShareBelow (const std::vector<float>& samples, double rate, double frequencyHz = 707.0);

    // Where the teeth start, in seconds: rises of at least 10 dB within 3 ms in the 1 ms energy
    // envelope above 1 kHz (and from after the last tooth's peak), peaking within 3 ms to within
    // 25 dB of the loudest moment, at least 4 ms apart.
    std::vector<double> detectToothOnsets (const std::vector<float>& samples, double rate);

    // Standard deviation of the gaps between onsets over their mean; 0 with fewer than two gaps.
    double gapVariation (const std::vector<double>& onsets);

    // Teeth per second from the first onset to the last; 0 with fewer than two onsets.
    double teethPerSecond (const std::vector<double>& onsets);

    // Level of what sounds between teeth (the second half of each gap, short of the next tooth)
    // relative to the teeth (the first 2 ms from each onset), in dB, median over the gaps. Negative
    // when the teeth stand out; 0 with no gaps.
    double raspLevelDb (const std::vector<float>& samples, double rate, const std::vector<double>& onsets);

    // How long a tooth lasts, in ms: from its onset until its 1 ms envelope first falls 20 dB below
    // the tooth's peak or sinks into the rasp after it (to within 3 dB of the envelope's median over
    // the second half of the gap), at most until the next onset; median over the teeth.
    double toothLengthMs (const std::vector<float>& samples, double rate, const std::vector<double>& onsets);

    // From the first sound within 40 dB of the loudest moment to the last, in seconds (5 ms envelope);
    // 0 for silence.
    double soundingDuration (const std::vector<float>& samples, double rate);

    // All of the above for one sound.
    struct GuiroFigures
    {
        OctaveProfile profile {};
        double centroidHz = 0.0;
        double energyBelow707 = 0.0;
        std::vector<double> onsets;
        double gapVariation = 0.0;
        double teethPerSecond = 0.0;
        double raspLevelDb = 0.0;
        double toothLengthMs = 0.0;
        double durationSeconds = 0.0;
    };

    GuiroFigures measureGuiro (const std::vector<float>& samples, double rate);
}
