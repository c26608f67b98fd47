/*
 * Renders one stick and pressure from the click archive in three ways: every click decoded and
 * laid end to end, and two set strokes in which clicks are faded, scaled and mixed at uneven
 * times. longStroke and shortStroke give shapes to renderStroke, which decodes each click and
 * mixes it in through addVoice. stickRenderings gathers the three results under their names.
 */
#include "StrokeRender.h"

#include "Analysis.h"
#include "ClickModel.h"
#include "Random.h"

namespace clickgen
{
    namespace
    {
        // Pads out with silence until the click fits, then adds instead of overwriting, so clicks
        // that overlap mix. A 4-sample click is weighted 1, 0.75, 0.5 and 0.25, each times
        // voiceGain.
        void addVoice (std::vector<float>& out, const std::vector<float>& click, size_t start)
        {
            if (out.size() < start + click.size())
                out.resize (start + click.size(), 0.0f);

            for (size_t n = 0; n < click.size(); ++n)
                out[start + n] += (float) (voiceGain * click[n] * (1.0 - (double) n / (double) click.size()));
        }
    }

    StrokeShape longStroke (int stick, int pressure)
    {
        return { stick, pressure, 6, 24, 15.0, 5.0, 0x10e6ull };
    }

    StrokeShape shortStroke (int stick, int pressure)
    {
        return { stick, pressure, 14, 4, 9.0, 2.5, 0x5407ull };
    }

    std::vector<float> renderStroke (const std::vector<uint8_t>& archive, const StrokeShape& stroke)
    {
        Random random (stroke.seed);
        std::vector<float> out;
        double t = 0.0;

        for (int i = 0; i < stroke.clicks; ++i)
        {
            // t counts milliseconds and becomes a sample index by truncation. The take is drawn
            // before the gap, from one sequence seeded by stroke.seed, so reordering the draws
            // changes the rendering.
            const ClickId id { stroke.stick, stroke.pressure, (stroke.firstRidge + i) % numRidges,
                                (int) (random.uniform() * numTakes) };
            addVoice (out, decodeClick (archive, id), (size_t) (t * sampleRate / 1000.0));
            t += random.between (stroke.meanGapMs - stroke.gapSpreadMs, stroke.meanGapMs + stroke.gapSpreadMs);
        }

        return out;
    }

    std::vector<float> concatenatedClicks (const std::vector<uint8_t>& archive, int stick, int pressure)
    {
        std::vector<float> out;
        for (int take = 0; take < numTakes; ++take)
        {
            for (int r = 0; r < numRidges; ++r)
            {
                const auto click = decodeClick (archive, { stick, pressure, r, take });
                out.insert (out.end(), click.begin(), click.end());
            }
        }
        return out;
    }

    std::vector<Rendering> stickRenderings (const std::vector<uint8_t>& archive, int stick, int pressure)
    {
        return { { "bank", concatenatedClicks (archive, stick, pressure) },
                 { "long stroke", renderStroke (archive, longStroke (stick, pressure)) },
                 { "short stroke", renderStroke (archive, shortStroke (stick, pressure)) } };
    }
}
