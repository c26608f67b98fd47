/*
 * Computes figures that describe a scraped sound from mono float samples. The octave-band colour
 * profile, the spectral centroid and the low-frequency share each come from a zero-padded FFT of
 * the whole signal. Tooth onsets are found in a 1 ms energy envelope of the signal above 1 kHz.
 * The onset list then feeds the gap variation, tooth rate, rasp level and tooth length, so onsets
 * must be detected before those four. Each spectral measure runs its own FFT, and no function
 * keeps state between calls.
 */
#include "GuiroMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "Fft.h"

namespace clickgen
{
    namespace
    {
        // Without this floor, a band with zero power would sit near −300 dB after powerDb's clamp.
        constexpr double floorBelowLoudestDb = 40.0;
        // A tooth rises at least this much above the least of the 3 ms before it (the noise between
        // teeth flickers by less), and peaks within this much of the loudest moment.
        constexpr double toothRiseDb = 10.0, toothWithinLoudestDb = 25.0;

        // Energy of each FFT bin of the whole signal, zero-padded to a power of two, with the bin spacing in Hz.
        std::vector<double> powerSpectrum (const std::vector<float>& samples, double rate, double& binHz)
        {
            // Starting at 2 gives even an empty or one-sample signal a valid transform. The loop
            // rounds up, so 44100 samples pad to 65536, a bin spacing of about 0.673 Hz at 44.1
            // kHz.
            size_t size = 2;
            while (size < samples.size())
                size <<= 1;

            // The vector's zero-initialised tail is the padding, and the imaginary parts stay
            // zero.
            std::vector<std::complex<double>> spectrum (size);
            std::copy (samples.begin(), samples.end(), spectrum.begin());
            fft (spectrum, false);

            binHz = rate / (double) size;
            // Only bins 0 to size / 2 are kept, because a real signal's spectrum mirrors above
            // Nyquist. Bin 0 is DC, which every caller skips.
            std::vector<double> power (size / 2 + 1);
            for (size_t k = 0; k < power.size(); ++k)
                power[k] = std::norm (spectrum[k]);
            return power;
        }

        // The clamp keeps log10 finite for zero power, giving −300 dB instead.
        double powerDb (double power) { return 10.0 * std::log10 (std::max (power, 1e-30)); }

        // Second-order Butterworth high-pass, as measuring needs no bit-exactness.
        std::vector<double> highPassed (const std::vector<float>& samples, double rate, double cutoffHz)
        {
            // These are the audio-cookbook high-pass coefficients with Q = 1/sqrt 2 (alpha = sin w
            // / (2 Q)). Each is divided by a0, so the recursion below needs no division.
            const double w = 2.0 * M_PI * cutoffHz / rate;
            const double alpha = std::sin (w) / std::sqrt (2.0);
            const double a0 = 1.0 + alpha;
            const double b0 = (1.0 + std::cos (w)) / 2.0 / a0, b1 = -(1.0 + std::cos (w)) / a0, b2 = b0;
            const double a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;

            std::vector<double> out (samples.size());
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
            for (size_t n = 0; n < samples.size(); ++n)
            {
                const double x = samples[n];
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                out[n] = y;
            }
            return out;
        }

        // Mean power over a window centred on every sample.
        std::vector<double> energyEnvelope (const std::vector<double>& x, size_t window)
        {
            // prefix[n] is the energy of the first n samples, so each window's sum is one
            // subtraction however wide it is.
            std::vector<double> prefix (x.size() + 1, 0.0);
            for (size_t n = 0; n < x.size(); ++n)
                prefix[n + 1] = prefix[n] + x[n] * x[n];

            std::vector<double> envelope (x.size());
            for (size_t n = 0; n < x.size(); ++n)
            {
                // The window runs window / 2 samples either side and is clipped at both ends. The
                // mean divides by the clipped count, so the edges are not pulled down; with window
                // 44, an inner sample averages 45 samples.
                const size_t from = n >= window / 2 ? n - window / 2 : 0;
                const size_t to = std::min (x.size(), n + window / 2 + 1);
                envelope[n] = (prefix[to] - prefix[from]) / (double) (to - from);
            }
            return envelope;
        }

        std::vector<double> toDoubles (const std::vector<float>& samples)
        {
            return std::vector<double> (samples.begin(), samples.end());
        }

        double meanPower (const std::vector<float>& samples, size_t from, size_t to)
        {
            to = std::min (to, samples.size());
            double sum = 0.0;
            for (size_t n = from; n < to; ++n)
                sum += (double) samples[n] * samples[n];
            // An empty range, an inverted one or one starting past the end gives 0 rather than a
            // division by zero.
            return to > from ? sum / (double) (to - from) : 0.0;
        }

        // The vector is taken by value, so sorting leaves the caller's vector alone; empty input
        // gives 0.
        double median (std::vector<double> values)
        {
            if (values.empty())
                return 0.0;
            std::sort (values.begin(), values.end());
            const auto n = values.size();
            return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
        }

        // Rounds to the nearest sample and clamps negative times to 0; 1 ms at 44100 Hz is
        // floor(44.1 + 0.5) = 44.
        size_t toIndex (double seconds, double rate) { return (size_t) std::max (0.0, std::floor (seconds * rate + 0.5)); }
    }

    OctaveProfile octaveBandProfile (const std::vector<float>& samples, double rate)
    {
        double binHz = 0.0;
        const auto power = powerSpectrum (samples, rate, binHz);

        OctaveProfile band {};
        double total = 0.0;
        // Bin 0 (DC) is left out of both the bands and the total.
        for (size_t k = 1; k < power.size(); ++k)
        {
            total += power[k];
            // Rounding the octave distance puts each bin in the nearest centre's band. For
            // example, 1000 Hz is 3 octaves up and lands in band 3, while 700 Hz is 2.49 octaves
            // up and lands in band 2. Bins below about 88 Hz or above about 22.6 kHz fall outside
            // every band but still count in the total.
            const double octavesUp = std::log2 ((double) k * binHz / lowestOctaveCentreHz);
            const auto b = (int) std::floor (octavesUp + 0.5);
            if (b >= 0 && b < numOctaveBands)
                band[(size_t) b] += power[k];
        }

        OctaveProfile profile {};
        for (size_t b = 0; b < profile.size(); ++b)
            profile[b] = powerDb (band[b]) - powerDb (total);

        const double loudest = *std::max_element (profile.begin(), profile.end());
        for (auto& level : profile)
            level = std::max (level, loudest - floorBelowLoudestDb);
        return profile;
    }

    double profileDistanceDb (const OctaveProfile& a, const OctaveProfile& b)
    {
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += (a[i] - b[i]) * (a[i] - b[i]);
        // RMS over the bands: a uniform 2 dB offset in every band gives 2.
        return std::sqrt (sum / (double) a.size());
    }

    double spectralCentroidHz (const std::vector<float>& samples, double rate)
    {
        double binHz = 0.0;
        const auto power = powerSpectrum (samples, rate, binHz);
        double weighted = 0.0, total = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            // Each bin is weighted by its frequency; zero total power returns 0.
            weighted += power[k] * (double) k * binHz;
            total += power[k];
        }
        return total > 0.0 ? weighted / total : 0.0;
    }

    double energyShareBelow (const std::vector<float>& samples, double rate, double frequencyHz)
    {
        double binHz = 0.0;
        const auto power = powerSpectrum (samples, rate, binHz);
        double below = 0.0, total = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            // A bin counts as below only when its frequency is strictly under the limit.
            below += (double) k * binHz < frequencyHz ? power[k] : 0.0;
            total += power[k];
        }
        return total > 0.0 ? below / total : 0.0;
    }

    std::vector<double> detectToothOnsets (const std::vector<float>& samples, double rate)
    {
        // Energy below 1 kHz is removed before the 1 ms envelope is taken, so the onsets follow
        // the upper band only.
        const auto envelope = energyEnvelope (highPassed (samples, rate, 1000.0), toIndex (0.001, rate));
        if (envelope.empty())
            return {};

        std::vector<double> levelDb (envelope.size());
        // Working in dB turns the rise and within-loudest tests into power ratios, independent of
        // the recording's level.
        std::transform (envelope.begin(), envelope.end(), levelDb.begin(), powerDb);
        const double loudest = *std::max_element (levelDb.begin(), levelDb.end());

        // At 44100 Hz these are 132, 176 and 132 samples.
        const size_t lookBack = toIndex (0.003, rate), spacing = toIndex (0.004, rate), toPeak = toIndex (0.003, rate);
        std::vector<double> onsets;
        size_t quietUntil = 0, lastPeak = 0;

        // Starting at lookBack keeps n - lookBack from wrapping below zero.
        for (size_t n = lookBack; n < levelDb.size(); ++n)
        {
            // After an onset, no new onset can start for spacing samples.
            if (n < quietUntil)
                continue;

            // A rise from what came after the last tooth's peak, not from the quiet before that tooth.
            const size_t from = std::max (n - lookBack, lastPeak);
            // While n is still at or before the last tooth's peak, there is no stretch after that
            // peak to rise from yet.
            if (from >= n)
                continue;

            // This is the quietest level in the look-back stretch [from, n).
            const double before = *std::min_element (levelDb.begin() + (long) from, levelDb.begin() + (long) n);
            if (levelDb[n] - before < toothRiseDb)
                continue;

            // A tooth, not a flicker of the noise between teeth: it peaks soon among the loud moments.
            const auto peak = std::max_element (levelDb.begin() + (long) n, levelDb.begin() + (long) std::min (levelDb.size(), n + toPeak));
            // The peak is sought over [n, n + toPeak), clipped to the end and never empty. If the
            // peak falls short, the loop moves on one sample and tests again.
            if (*peak >= loudest - toothWithinLoudestDb)
            {
                // Onsets are stored in seconds, the sample index divided by the rate.
                onsets.push_back ((double) n / rate);
                quietUntil = n + spacing;
                // The next tooth's rise is measured only from after this peak.
                lastPeak = (size_t) (peak - levelDb.begin());
            }
        }

        return onsets;
    }

    double gapVariation (const std::vector<double>& onsets)
    {
        // Three onsets give the minimum of two gaps.
        if (onsets.size() < 3)
            return 0.0;

        std::vector<double> gaps;
        for (size_t i = 1; i < onsets.size(); ++i)
            gaps.push_back (onsets[i] - onsets[i - 1]);

        double mean = 0.0;
        for (auto g : gaps)
            mean += g;
        mean /= (double) gaps.size();

        double variance = 0.0;
        for (auto g : gaps)
            variance += (g - mean) * (g - mean);
        // Population standard deviation over the mean. For example, onsets at 0, 0.1 and 0.3 s
        // give gaps of 0.1 and 0.2, mean 0.15 and deviation 0.05, so the result is 0.333.
        return std::sqrt (variance / (double) gaps.size()) / mean;
    }

    double teethPerSecond (const std::vector<double>& onsets)
    {
        if (onsets.size() < 2)
            return 0.0;
        // Intervals over the span: 11 onsets across 0.5 s give 20 teeth per second.
        return (double) (onsets.size() - 1) / (onsets.back() - onsets.front());
    }

    double raspLevelDb (const std::vector<float>& samples, double rate, const std::vector<double>& onsets)
    {
        std::vector<double> levels;
        for (size_t i = 0; i + 1 < onsets.size(); ++i)
        {
            const double gap = onsets[i + 1] - onsets[i];
            // The between-teeth window runs from the gap's midpoint to 1 ms before the next onset;
            // a 20 ms gap gives 10 ms to 19 ms after the onset.
            const auto betweenFrom = toIndex (onsets[i] + 0.5 * gap, rate);
            const auto betweenTo = toIndex (onsets[i + 1] - 0.001, rate);
            // Gaps whose window would be under 1 ms, which are those shorter than about 4 ms, are
            // skipped.
            if (betweenTo < betweenFrom + toIndex (0.001, rate))
                continue;

            const auto toothFrom = toIndex (onsets[i], rate);
            // The tooth stretch is clipped at the signal's end by meanPower.
            const double tooth = meanPower (samples, toothFrom, toothFrom + toIndex (0.002, rate));
            levels.push_back (powerDb (meanPower (samples, betweenFrom, betweenTo)) - powerDb (tooth));
        }

        // The median keeps one odd gap from moving the figure; no usable gap gives 0.
        return median (levels);
    }

    double toothLengthMs (const std::vector<float>& samples, double rate, const std::vector<double>& onsets)
    {
        // Unlike the onset detection, this envelope is taken from the unfiltered signal.
        const auto envelope = energyEnvelope (toDoubles (samples), toIndex (0.001, rate));
        std::vector<double> lengths;

        for (size_t i = 0; i < onsets.size(); ++i)
        {
            const auto start = toIndex (onsets[i], rate);
            // Each tooth runs to the next onset, and the last one runs to the envelope's end.
            const auto end = std::min (envelope.size(), i + 1 < onsets.size() ? toIndex (onsets[i + 1], rate) : envelope.size());
            if (start >= end)
                continue;

            // The peak is sought only in the first 3 ms, so a louder event later in the gap is not
            // taken for the tooth.
            const auto peakEnd = std::min (end, start + toIndex (0.003, rate));
            const auto peakAt = (size_t) (std::max_element (envelope.begin() + (long) start, envelope.begin() + (long) peakEnd) - envelope.begin());

            // The tooth ends 20 dB below its peak, or where it sinks into the rasp after it (3 dB
            // above the rasp's median level over the second half of the gap), whichever comes first.
            std::vector<double> gap (envelope.begin() + (long) ((peakAt + end) / 2), envelope.begin() + (long) end);
            // A factor of 0.01 in power is 20 dB below the peak, and twice the gap's median is 3
            // dB above the rasp. The larger of the two is reached first on the way down. An empty
            // gap stretch has median 0, leaving only the 20 dB rule.
            const double threshold = std::max (envelope[peakAt] * 0.01, median (gap) * 2.0);

            auto n = peakAt;
            // Walks forward from the peak while the envelope stays above threshold, stopping at
            // end at the latest.
            while (n < end && envelope[n] > threshold)
                ++n;
            // The length counts from the onset, not from the peak, so it includes the rise.
            lengths.push_back (1000.0 * (double) (n - start) / rate);
        }

        return median (lengths);
    }

    double soundingDuration (const std::vector<float>& samples, double rate)
    {
        const auto envelope = energyEnvelope (toDoubles (samples), toIndex (0.005, rate));
        if (envelope.empty())
            return 0.0;

        // A factor of 1e-4 of the loudest power is 40 dB below it.
        const double threshold = *std::max_element (envelope.begin(), envelope.end()) * 1e-4;
        // A zero threshold means the envelope is all zero.
        if (threshold <= 0.0)
            return 0.0;

        size_t first = envelope.size(), last = 0;
        for (size_t n = 0; n < envelope.size(); ++n)
        {
            if (envelope[n] >= threshold)
            {
                first = std::min (first, n);
                last = n;
            }
        }
        // Only the first and last samples at threshold count, so quieter stretches between them
        // are inside the span.
        return first <= last ? (double) (last - first) / rate : 0.0;
    }

    GuiroFigures measureGuiro (const std::vector<float>& samples, double rate)
    {
        // The spectral figures come first, and onsets are detected before the four figures
        // computed from them.
        GuiroFigures f;
        f.profile = octaveBandProfile (samples, rate);
        f.centroidHz = spectralCentroidHz (samples, rate);
        f.energyBelow707 = energyShareBelow (samples, rate, 707.0);
        f.onsets = detectToothOnsets (samples, rate);
        f.gapVariation = gapVariation (f.onsets);
        f.teethPerSecond = teethPerSecond (f.onsets);
        f.raspLevelDb = raspLevelDb (samples, rate, f.onsets);
        f.toothLengthMs = toothLengthMs (samples, rate, f.onsets);
        f.durationSeconds = soundingDuration (samples, rate);
        return f;
    }
}
