/*
 * Generates the click bank and packs it into an archive. Each click is synthesized, cut where it
 * has died away, faded to zero and scaled to its own energy level. The whole bank then gets one
 * shared gain and is rounded to 16 bits. buildClickArchive encodes each click as a stream and
 * stores it under the name the loader asks for.
 */
#include "ClickBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ArchiveWriter.h"
#include "DetMath.h"
#include "PressureLevels.h"
#include "Random.h"
#include "Ridges.h"

namespace clickgen
{
    namespace
    {
        constexpr int fadeOutFrames = 48;

        // Where a click has died away: after its last sample within 50 dB of its peak, with some
        // margin, so that its last tenth lies well below that.
        size_t trimmedLength (const std::vector<double>& raw)
        {
            double peak = 0.0;
            for (auto v : raw)
                peak = std::max (peak, std::fabs (v));

            // The threshold is -50 dB, about 0.0032 of the peak.
            const double threshold = peak * dbToGain (-50.0);
            size_t lastLoud = 0;
            for (size_t n = 0; n < raw.size(); ++n)
                if (std::fabs (raw[n]) > threshold)
                    lastLoud = n;

            // The margin is 12 % plus 16 frames: a last loud sample at 1000 gives 1136. The result
            // is kept between minClickFrames and the smaller of maxClickFrames and the raw length.
            const auto length = (size_t) std::ceil ((double) lastLoud * 1.12) + 16;
            return std::clamp (length, (size_t) minClickFrames, std::min ((size_t) maxClickFrames, raw.size()));
        }

        double energyOf (const std::vector<double>& x)
        {
            double sum = 0.0;
            for (auto v : x)
                sum += v * v;
            return sum;
        }

        // A click synthesized, trimmed, faded and brought to its level in dB of energy.
        std::vector<double> shapeClick (const ClickId& click)
        {
            auto raw = synthesizeClick (click);
            raw.resize (trimmedLength (raw));

            // A short fade lands the last sample on zero.
            for (int i = 0; i < fadeOutFrames; ++i)
                raw[raw.size() - 1 - (size_t) i] *= 0.5 - 0.5 * detCos (pi * i / fadeOutFrames);

            // Seeding from stick, pressure, ridge and take gives each take its own, yet
            // repeatable, level offset, so rebuilding produces the same bank.
            Random jitter (0x1e7e1ull + (uint64_t) (click.stick * 1000 + click.pressure * 100 + click.ridge)
                           + (uint64_t) click.take * 0x10000ull);
            const double levelDb = stickLevelDb[click.stick] + pressureLevelDb (click.pressure)
                                   + getRidge (click.ridge).strengthDb + jitter.between (-takeLevelSpreadDb, takeLevelSpreadDb);
            // Dividing by the square root of the energy sets that root to dbToGain(levelDb), so
            // the level is set by the click's energy and not by its length.
            const double gain = dbToGain (levelDb) / std::sqrt (energyOf (raw));
            for (auto& v : raw)
                v *= gain;
            return raw;
        }
    }

    std::string clickName (const ClickId& click)
    {
        return wexla::ClickBankLayout::clickName (click.stick, click.pressure, click.ridge, click.take);
    }

    std::vector<Click> buildClickBank()
    {
        std::vector<Click> clicks;
        std::vector<std::vector<double>> shaped;

        // The loop nests take, stick, pressure, ridge, matching bankIndex, so clicks[i] is the
        // click whose bankIndex is i.
        for (int t = 0; t < numTakes; ++t)
            for (int s = 0; s < numSticks; ++s)
                for (int p = 0; p < numPressures; ++p)
                    for (int r = 0; r < numRidges; ++r)
                    {
                        const ClickId click { s, p, r, t };
                        clicks.push_back ({ click, clickName (click), {} });
                        shaped.push_back (shapeClick (click));
                    }

        // One gain for the whole bank puts the loudest click's peak where the levels say.
        double loudest = 0.0;
        for (const auto& x : shaped)
            for (auto v : x)
                loudest = std::max (loudest, std::fabs (v));

        // A single scale keeps the levels between clicks. Only the loudest peak lands at
        // loudestClickPeakDbfs.
        const double scale = dbToGain (loudestClickPeakDbfs) * 32767.0 / loudest;

        for (size_t i = 0; i < clicks.size(); ++i)
            for (auto v : shaped[i])
                clicks[i].samples.push_back ((int16_t) std::floor (v * scale + 0.5));

        return clicks;
    }

    std::vector<uint8_t> buildClickArchive (const std::vector<Click>& clicks)
    {
        std::vector<ArchiveEntry> entries;
        for (const auto& click : clicks)
            entries.push_back ({ click.name, encodeClickStream (std::vector<int32_t> (click.samples.begin(), click.samples.end()), 1) });

        return writeArchive (entries);
    }
}
