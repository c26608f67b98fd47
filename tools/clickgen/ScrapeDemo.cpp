/*
 * Builds a demonstration stereo WAV from the click archive. Six strokes, each one click per ridge,
 * are summed into a dry buffer or a roomed buffer depending on the stroke. The roomed buffer is
 * convolved with each channel of the room response, normalised to unit energy, and mixed with both
 * buffers at roomGain. The mix is scaled so its peak is at most −1 dBFS and rounded to 16-bit.
 * Takes are drawn from one seeded generator in stroke order, so the choice of takes follows from
 * the order of the stroke list.
 */
#include "ScrapeDemo.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "Analysis.h"
#include "ClickModel.h"
#include "DetMath.h"
#include "Random.h"
#include "StrokeRender.h"

namespace clickgen
{
    namespace
    {
        // This is the level of the convolved room relative to the direct sound, which stays at
        // full level in the mix.
        constexpr double roomGain = 0.4;

        struct Stroke
        {
            int stick;
            bool downwards;   // ridge 1 to 36, pressing harder and moving faster as it goes
            bool withRoom;
            // Seconds of silence after the stroke's last click.
            double pauseAfter;
        };

        // Adds one stroke's clicks to dry; returns the time after its last click.
        double addStroke (std::vector<double>& dry, const std::vector<uint8_t>& archive, const Stroke& stroke, double start,
                          Random& takes)
        {
            double t = start;

            for (int i = 0; i < numRidges; ++i)
            {
                // Progress through the stroke in the direction of rising pressure and speed.
                const double rise = stroke.downwards ? i / (double) (numRidges - 1) : 1.0 - i / (double) (numRidges - 1);
                // The pressure step is rise scaled by numPressures and truncated; at rise 1 that
                // gives numPressures, which is clamped to the top step. Going up, the ridge index
                // counts down from the top as rise falls. Each ridge therefore meets the same
                // pressure and speed as on the way down.
                const ClickId id { stroke.stick, std::min (numPressures - 1, (int) (rise * numPressures)),
                                    stroke.downwards ? i : numRidges - 1 - i, (int) (takes.uniform() * numTakes) };

                const auto click = decodeClick (archive, id);
                // This start shadows the parameter; it is the click's first sample, taken from the
                // running time t.
                const auto start = (size_t) (t * sampleRate);
                // Clicks that run past the buffer's end are cut. The fade scales each sample by
                // the share of the click still to come.
                for (size_t n = 0; n < click.size() && start + n < dry.size(); ++n)
                    dry[start + n] += voiceGain * click[n] * (1.0 - (double) n / (double) click.size());

                // 40 ms between clicks when slow, 15 ms when fast.
                t += 0.040 - 0.025 * rise;
            }

            return t;
        }

        std::vector<double> convolve (const std::vector<double>& signal, const std::vector<double>& response)
        {
            size_t size = 1;
            // The transform covers the full length of the linear convolution, so the circular
            // product does not wrap the response's tail onto the start.
            while (size < signal.size() + response.size())
                size <<= 1;

            std::vector<std::complex<double>> a (size), b (size);
            std::copy (signal.begin(), signal.end(), a.begin());
            std::copy (response.begin(), response.end(), b.begin());
            fft (a, false);
            fft (b, false);
            for (size_t i = 0; i < size; ++i)
                a[i] *= b[i] / (double) size;
            fft (a, true);

            // The output is cut to the signal's length, dropping the room's tail beyond it.
            std::vector<double> out (signal.size());
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = a[i].real();
            return out;
        }
    }

    WavData renderScrapeDemo (const std::vector<uint8_t>& archive, const WavData& room)
    {
        const Stroke strokes[] {
            { 0, true, false, 0.15 }, { 0, false, false, 0.15 },
            { 0, true, true, 0.15 }, { 0, false, true, 0.6 },
            { 1, true, true, 0.4 }, { 2, true, true, 0.6 },
        };

        // Room enough for every stroke at its slowest; cut after the last click has rung out.
        double longest = 0.1 + 0.5;
        // Each stroke is counted at its slowest spacing of 40 ms per click, plus a 0.1 s lead-in
        // and a 0.5 s tail.
        for (const auto& stroke : strokes)
            longest += numRidges * 0.04 + stroke.pauseAfter;

        std::vector<double> dryOnly ((size_t) (longest * sampleRate), 0.0), roomed (dryOnly.size(), 0.0);

        double t = 0.1;
        Random takes (0x7a4e5ull);
        for (const auto& stroke : strokes)
            t = addStroke (stroke.withRoom ? roomed : dryOnly, archive, stroke, t, takes) + stroke.pauseAfter;

        // The output ends 0.5 s after the last stroke's pause, and never past the buffer.
        const auto frames = std::min (dryOnly.size(), (size_t) ((t + 0.5) * sampleRate));

        std::vector<double> out[2];
        for (int c = 0; c < 2; ++c)
        {
            // The room response scaled to unit energy, as a stand-in for the plug-in's normalising.
            std::vector<double> response;
            double energy = 0.0;
            for (size_t n = 0; n < room.getNumFrames(); ++n)
            {
                // The room is read as interleaved 16-bit stereo, scaled to ±1.
                response.push_back (room.samples[n * 2 + (size_t) c] / 32768.0);
                energy += response.back() * response.back();
            }
            for (auto& v : response)
                v /= std::sqrt (energy);

            const auto wet = convolve (roomed, response);
            out[c].resize (frames);
            for (size_t n = 0; n < frames; ++n)
                out[c][n] = dryOnly[n] + roomed[n] + roomGain * wet[n];
        }

        double peak = 0.0;
        for (const auto& channel : out)
            for (auto v : channel)
                peak = std::max (peak, std::fabs (v));

        // The scale only reduces: a mix whose peak is already below −1 dBFS keeps its level, and a
        // louder one is brought down to peak there.
        const double scale = 32767.0 * std::min (1.0, dbToGain (-1.0) / peak);
        WavData wav;
        wav.channels = 2;
        wav.sampleRate = (int) sampleRate;
        for (size_t n = 0; n < frames; ++n)
            for (const auto& channel : out)
                wav.samples.push_back ((int16_t) std::floor (channel[n] * scale + 0.5));

        return wav;
    }
}
