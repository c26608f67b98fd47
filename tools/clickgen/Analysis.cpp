/*
 * Measures generated audio with the plug-in's own archive reader and stream decoder. For every
 * click in an archive it finds level, tail, energy and spectral centroid. For a stereo room
 * response it finds peak timing, early reflections, the per-channel reverb time, echo density,
 * channel correlation and tail level. measureRoom converts the interleaved 16-bit samples to
 * doubles once and runs the anonymous helpers on each channel. Every failure is reported as
 * std::runtime_error.
 */
#include "Analysis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ClickBank.h"
#include "DetMath.h"
#include "content/ClickArchive.h"
#include "engine/ClickStreamDecoder.h"

namespace clickgen
{
    double toDb (double gain)
    {
        // Zero or negative gain gives -400 dB, which keeps log10 away from zero and negative
        // input.
        return gain > 0.0 ? 20.0 * std::log10 (gain) : -400.0;
    }

    double spectralCentroid (const std::vector<float>& signal, double rate)
    {
        // The signal is zero-padded up to the next power of two: 1000 samples become 1024. An
        // empty signal leaves size at 1, skips the loop and returns 0.
        size_t size = 1;
        while (size < signal.size())
            size <<= 1;

        std::vector<std::complex<double>> spectrum (size);
        for (size_t i = 0; i < signal.size(); ++i)
            spectrum[i] = signal[i];

        fft (spectrum, false);

        double weighted = 0.0, total = 0.0;
        // Bin k stands for k * rate / size Hz, so at 48000 Hz and size 1024 bin 10 is 468.75 Hz.
        // Bin 0 is left out so that a DC offset does not pull the centroid down. The loop stops at
        // Nyquist.
        for (size_t k = 1; k <= size / 2; ++k)
        {
            const double power = std::norm (spectrum[k]);
            weighted += power * (double) k * rate / (double) size;
            total += power;
        }

        return total > 0.0 ? weighted / total : 0.0;
    }

    std::vector<float> decodeClick (const std::vector<uint8_t>& archiveBytes, const ClickId& click)
    {
        const wexla::ClickArchive archive (archiveBytes.data(), archiveBytes.size());
        const auto name = clickName (click);
        const uint8_t* entry = nullptr;
        uint32_t size = 0;

        // The lookup uses clickName, the same name the generator writes, so a click the generator
        // produced under another name shows up here as missing.
        if (! archive.findEntry (name.c_str(), entry, size))
            throw std::runtime_error ("missing click " + name);

        wexla::ClickStreamDecoder decoder;
        decoder.reset (entry, size);
        const auto& header = decoder.getHeader();

        // Only the stream layout the generator writes is accepted. Anything else would be decoded
        // wrongly.
        if (header.channelCount != 1 || header.blockLength != 32 || header.sampleBits != 16)
            throw std::runtime_error ("unexpected stream layout in " + name);

        std::vector<float> samples (header.frameCount);
        // With a mono stream, each decodeFrame call yields exactly one sample.
        for (auto& s : samples)
            decoder.decodeFrame (&s);

        return samples;
    }

    std::vector<ClickMeasurement> measureClickArchive (const std::vector<uint8_t>& archive)
    {
        std::vector<ClickMeasurement> result (numBankClicks);

        for (int t = 0; t < numTakes; ++t)
        for (int s = 0; s < numSticks; ++s)
        for (int p = 0; p < numPressures; ++p)
        for (int r = 0; r < numRidges; ++r)
        {
            // Each measurement is placed by bankIndex, so the result follows the bank's order
            // whatever the loop nesting is.
            auto& m = result[bankIndex ({ s, p, r, t })];
            m.click = { s, p, r, t };
            const auto x = decodeClick (archive, m.click);
            m.frames = (uint32_t) x.size();

            double sum = 0.0, squares = 0.0;
            for (size_t n = 0; n < x.size(); ++n)
            {
                const double v = x[n];
                m.peak = std::max (m.peak, std::fabs (v));
                sum += v;
                squares += v * v;

                // This covers the last tenth of the frames: for 1000 frames, n from 900 on. With
                // fewer than 10 frames, size / 10 is 0 and tailPeak stays 0.
                if (n >= x.size() - x.size() / 10)
                    m.tailPeak = std::max (m.tailPeak, std::fabs (v));
            }

            m.mean = x.empty() ? 0.0 : sum / (double) x.size();
            m.rms = x.empty() ? 0.0 : std::sqrt (squares / (double) x.size());
            // The floor of 1e-30 gives -300 dB for a silent click instead of log10(0).
            m.energyDb = 10.0 * std::log10 (std::max (squares, 1e-30));
            m.centroidHz = spectralCentroid (x, sampleRate);
        }

        return result;
    }

    namespace
    {
        // Seconds for a 60 dB fall, from a straight line fitted to the backward-integrated energy
        // between -5 and -25 dB. fitError receives the line's worst miss in that range.
        double schroederReverbTime (const std::vector<double>& h, double rate, double& fitError)
        {
            // decay[n] is the energy from sample n to the end, and the extra slot decay[size] is
            // 0. This backward sum is the Schroeder curve, which falls smoothly where the raw
            // response fluctuates.
            std::vector<double> decay (h.size() + 1, 0.0);
            for (size_t n = h.size(); n-- > 0;)
                decay[n] = decay[n + 1] + h[n] * h[n];

            std::vector<double> t, level;
            for (size_t n = 0; n < h.size(); ++n)
            {
                // Levels are taken relative to the total energy. The 1e-300 floor keeps the last
                // samples, where the remaining energy reaches zero, away from log10(0).
                const double db = 10.0 * std::log10 (std::max (decay[n], 1e-300) / decay[0]);
                if (db <= -5.0 && db >= -25.0)
                {
                    t.push_back ((double) n / rate);
                    level.push_back (db);
                }
            }

            // A line needs two points. A response that never falls from -5 to -25 dB gives 0.
            if (t.size() < 2)
                return 0.0;

            double mt = 0.0, ml = 0.0;
            for (size_t i = 0; i < t.size(); ++i)
            {
                mt += t[i];
                ml += level[i];
            }
            mt /= (double) t.size();
            ml /= (double) t.size();

            double stl = 0.0, stt = 0.0;
            for (size_t i = 0; i < t.size(); ++i)
            {
                stl += (t[i] - mt) * (level[i] - ml);
                stt += (t[i] - mt) * (t[i] - mt);
            }

            // The least-squares slope is in dB per second. A slope of -120 dB/s gives a reverb
            // time of 60 / 120 = 0.5 s.
            const double slope = stl / stt;
            fitError = 0.0;
            for (size_t i = 0; i < t.size(); ++i)
                fitError = std::max (fitError, std::fabs (ml + slope * (t[i] - mt) - level[i]));

            return slope < 0.0 ? -60.0 / slope : 0.0;
        }

        // Share of samples beyond one standard deviation within each window, divided by the share
        // for Gaussian noise; averaged over 20 ms windows of the given span.
        double echoDensity (const std::vector<double>& h, double rate, double fromSeconds, double toSeconds)
        {
            // At 48000 Hz a window holds 960 samples.
            const auto window = (size_t) (0.02 * rate);
            double total = 0.0;
            int windows = 0;

            // Windows stop at toSeconds or at the end of h, whichever comes first. Only whole
            // windows count.
            for (auto start = (size_t) (fromSeconds * rate); start + window <= (size_t) (toSeconds * rate) && start + window <= h.size(); start += window)
            {
                double squares = 0.0;
                for (size_t n = start; n < start + window; ++n)
                    squares += h[n] * h[n];

                const double deviation = std::sqrt (squares / (double) window);
                int outside = 0;
                for (size_t n = start; n < start + window; ++n)
                    outside += std::fabs (h[n]) > deviation ? 1 : 0;

                // 0.3173105 is the share of a Gaussian's samples beyond one standard deviation, so
                // noise-like reverb scores about 1 and sparse, separate echoes score less.
                total += (double) outside / (double) window / 0.3173105;
                ++windows;
            }

            return windows > 0 ? total / windows : 0.0;
        }
    }

    RoomMeasurement measureRoom (const WavData& room)
    {
        RoomMeasurement m;
        m.channels = room.channels;
        m.sampleRate = room.sampleRate;
        m.frames = room.getNumFrames();

        // Only a non-empty stereo file with a positive rate is measured.
        if (room.channels != 2 || m.frames == 0 || room.sampleRate <= 0)
            throw std::runtime_error ("the room response must be a stereo file");

        const double rate = room.sampleRate;
        std::vector<double> channel[2];
        for (size_t n = 0; n < m.frames; ++n)
            for (int c = 0; c < 2; ++c)
                channel[c].push_back (room.samples[n * 2 + (size_t) c] / 32768.0);

        std::vector<double> loudness (m.frames);
        for (size_t n = 0; n < m.frames; ++n)
            loudness[n] = std::max (std::fabs (channel[0][n]), std::fabs (channel[1][n]));

        const auto peakAt = (size_t) (std::max_element (loudness.begin(), loudness.end()) - loudness.begin());
        m.peak = loudness[peakAt];
        m.peakMs = 1000.0 * (double) peakAt / rate;

        const auto firstMs = (size_t) (0.001 * rate);
        // The window is the first millisecond, or the whole file if it is shorter.
        m.firstMillisecondDb = toDb (*std::max_element (loudness.begin(), loudness.begin() + (long) std::min (firstMs, m.frames)) / m.peak);

        // A tenth of the peak is -20 dB. This threshold is used both for the first arrival and for
        // the reflections.
        const double nearPeak = m.peak * 0.1;
        for (size_t n = 0; n < m.frames; ++n)
        {
            if (loudness[n] >= nearPeak)
            {
                m.firstArrivalMs = 1000.0 * (double) n / rate;
                break;
            }
        }

        // Reflections: local maxima within 20 dB of the peak, at least 0.3 ms apart.
        const auto early = std::min (m.frames, (size_t) (0.03 * rate));
        // At 48000 Hz the spacing is 14 samples. Closer maxima count as one reflection.
        const auto spacing = (size_t) (0.0003 * rate);
        size_t lastReflection = 0;
        bool haveReflection = false;
        for (size_t n = 1; n + 1 < early; ++n)
        {
            // The test is ≥ on the left and > on the right, so a flat top counts once, at its last
            // sample.
            if (loudness[n] >= nearPeak && loudness[n] >= loudness[n - 1] && loudness[n] > loudness[n + 1]
                && (! haveReflection || n - lastReflection >= spacing))
            {
                ++m.earlyReflections;
                lastReflection = n;
                haveReflection = true;
            }
        }

        double worstFit = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            double fit = 0.0;
            m.reverbTime[c] = schroederReverbTime (channel[c], rate, fit);
            worstFit = std::max (worstFit, fit);
        }
        m.decayFitError = worstFit;

        // The echo density of each channel is taken from 50 ms to 250 ms and the two results are
        // averaged.
        m.echoDensity = 0.5 * (echoDensity (channel[0], rate, 0.05, 0.25) + echoDensity (channel[1], rate, 0.05, 0.25));

        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (size_t n = 0; n < m.frames; ++n)
        {
            lr += channel[0][n] * channel[1][n];
            ll += channel[0][n] * channel[0][n];
            rr += channel[1][n] * channel[1][n];
        }
        // This is the zero-lag correlation scaled by both channel energies: 1 for identical
        // channels, -1 for inverted ones.
        m.correlation = lr / std::sqrt (ll * rr);

        const auto lastTen = (size_t) (0.01 * rate);
        m.lastTenMsDb = toDb (*std::max_element (loudness.end() - (long) std::min (lastTen, m.frames), loudness.end()) / m.peak);
        return m;
    }
}
