#include "ClickModel.h"

#include <algorithm>
#include <cmath>

#include "Biquad.h"
#include "DetMath.h"
#include "Random.h"
#include "Resonator.h"
#include "Ridges.h"

namespace clickgen
{
    namespace
    {
        struct Mode
        {
            double frequency;   // Hz
            double decayMs;     // time to fall by 1/e
            double level;
        };

        // How a stick strikes and rasps. Levels are in dB of energy relative to the strike's noise.
        struct StickMaterial
        {
            const char* name;
            double contactMsLight, contactMsHard;   // contact time at the lightest and hardest pressure
            double strikeLowEdge;                    // Hz: below this the strike's noise falls away
            double strikeHighEdgeLight, strikeHighEdgeHard;
            double strikeAttackMs, strikeDecayMs;    // the noise burst's rise and 1/e fall
            double shellDb;                          // the shell's modes rung by the contact
            double tickDb;                           // the contact's own crack
            double ringDb;                           // the stick's own modes
            double bodyDb;                           // the hollow's low resonance, far below the strike
            double slideDb;                          // the rasp up the ridge's flank, before the strike
            double slideLowEdge, slideHighEdge;
            Mode ring[3];
        };

        // A hardwood stick, the classic scraper; a steel tine, brighter and ringing; a thick bamboo
        // stick, softer and darker. All three strike a noise burst: none of them knocks.
        const StickMaterial sticks[numSticks] {
            { "hardwood stick", 0.30, 0.10, 900.0, 4500.0, 7800.0, 0.08, 2.6,
              0.0, -8.0, -12.0, -30.0, -14.0, 1800.0, 6000.0,
              { { 2650.0, 2.0, 1.0 }, { 6900.0, 1.2, 0.6 }, { 0.0, 1.0, 0.0 } } },
            { "steel tine", 0.15, 0.05, 1800.0, 7500.0, 13000.0, 0.05, 1.3,
              -1.0, -6.0, -3.0, -28.0, -12.0, 3000.0, 9000.0,
              { { 4350.0, 9.0, 1.0 }, { 7800.0, 7.0, 0.7 }, { 11600.0, 5.0, 0.45 } } },
            { "bamboo stick", 0.60, 0.25, 700.0, 2300.0, 4000.0, 0.35, 2.4,
              0.0, -14.0, -10.0, -20.0, -15.0, 1000.0, 3000.0,
              { { 980.0, 3.0, 0.6 }, { 2700.0, 2.0, 1.0 }, { 0.0, 1.0, 0.0 } } },
        };

        // The gourd's air: its cavity (Helmholtz) resonance and the first air mode along the body.
        const Mode airModes[] {
            { 240.0, 5.0, 1.0 },
            { 560.0, 4.0, 0.5 },
        };

        // The shell: many closely spaced, well damped modes from 1.5 to 9 kHz, drawn once for the
        // one body. Each ridge weights them its own way (its place on the curved shell).
        std::vector<Mode> makeShellModes()
        {
            Random random (0x6011dull);
            std::vector<Mode> modes;
            constexpr int count = 40;

            for (int k = 0; k < count; ++k)
            {
                const double position = (k + random.between (0.2, 0.8)) / count;
                const double frequency = 1500.0 * detExp (position * 1.7917595);   // up to 9 kHz
                const double decayMs = 0.8 + 2.0 * std::sqrt (2000.0 / frequency);
                modes.push_back ({ frequency, decayMs, random.between (0.5, 1.0) });
            }

            return modes;
        }

        constexpr int workLength = 2400;

        // The ridge's own pitch: how long it rings and how loud it sings beside the strike's noise.
        constexpr double ridgeToneDecayMs = 0.8;
        constexpr double ridgeToneDb = 4.0;

        double lerp (double a, double b, double t) { return a + (b - a) * t; }

        double energyOf (const std::vector<double>& x)
        {
            double sum = 0.0;
            for (auto v : x)
                sum += v * v;
            return sum;
        }

        // Adds x to out, scaled to the given energy in dB relative to reference (unit energy = 0 dB).
        void mixAtEnergy (std::vector<double>& out, const std::vector<double>& x, double dB)
        {
            const double energy = energyOf (x);
            if (energy <= 0.0)
                return;

            const double gain = dbToGain (dB) / std::sqrt (energy);
            for (size_t n = 0; n < out.size(); ++n)
                out[n] += gain * x[n];
        }

        std::vector<double> ringModes (const Mode* modes, int count, const std::vector<double>& drive,
                                       Random& random, const double* weights = nullptr)
        {
            std::vector<double> out (drive.size(), 0.0);
            for (int m = 0; m < count; ++m)
            {
                const auto& mode = modes[m];
                if (mode.level <= 0.0)
                    continue;

                // Each performance detunes and damps the modes a hair differently (the hand's grip).
                const double frequency = mode.frequency * (1.0 + 0.004 * random.bell());
                const double decaySeconds = mode.decayMs * 0.001 * (1.0 + 0.05 * random.bell());
                Resonator resonator;
                resonator.set (frequency, decaySeconds, sampleRate);
                const double level = mode.level * (weights != nullptr ? weights[m] : 1.0);

                for (size_t n = 0; n < out.size(); ++n)
                    out[n] += level * resonator.process (drive[n]);
            }
            return out;
        }

        // A mode bank rung by a broad drive passes everything below its lowest mode at about the
        // level of its skirts; the shell and the stick radiate none of that.
        void cutBelow (std::vector<double>& x, double frequency)
        {
            auto lowCut1 = Biquad::highPass (frequency, sampleRate);
            auto lowCut2 = Biquad::highPass (frequency, sampleRate);
            for (auto& v : x)
                v = lowCut2.process (lowCut1.process (v));
        }

        // A half-sine force pulse of unit area starting at start (samples).
        std::vector<double> contactPulse (double start, double lengthSamples)
        {
            std::vector<double> force ((size_t) workLength, 0.0);
            const double peak = pi / (2.0 * lengthSamples);
            for (int n = (int) std::ceil (start); n < workLength && n < start + lengthSamples; ++n)
                force[(size_t) n] = peak * detSin (pi * (n - start) / lengthSamples);
            return force;
        }

        uint64_t seedFor (const ClickId& click)
        {
            return 0x5eed0000ull + (uint64_t) click.stick * 1000003ull + (uint64_t) click.pressure * 1009ull
                   + (uint64_t) click.ridge + (uint64_t) click.take * 0x9e3779b9ull;
        }

        // The strike's noise and the ridge's pitch sung from it, both in the band the stick lets
        // through: a burst rising in a fraction of a millisecond and dying in a few, opened upwards
        // by harder pressure.
        struct Strike
        {
            std::vector<double> noise, tone;
        };

        Strike strikeNoise (const StickMaterial& stick, const Ridge& ridge, double q, double strikeAt, double takeColour,
                            Random& random)
        {
            const double msToSamples = sampleRate / 1000.0;
            const double attack = stick.strikeAttackMs * msToSamples;
            const double decay = stick.strikeDecayMs * lerp (1.15, 0.85, q) * msToSamples;
            std::vector<double> excitation ((size_t) workLength, 0.0);
            for (int n = (int) std::ceil (strikeAt); n < workLength; ++n)
            {
                const double t = n - strikeAt;
                excitation[(size_t) n] = random.bell() * (1.0 - detExp (-t / attack)) * detExp (-t / decay);
            }

            Strike strike { excitation, std::vector<double> ((size_t) workLength, 0.0) };

            // The struck ridge sings a little at its own pitch: the one colour every take of it shares.
            Resonator ridgeTone;
            ridgeTone.set (ridge.toneHz, ridgeToneDecayMs * 0.001, sampleRate);
            for (size_t n = 0; n < excitation.size(); ++n)
                strike.tone[n] = ridgeTone.process (excitation[n]);

            const double highEdge = lerp (stick.strikeHighEdgeLight, stick.strikeHighEdgeHard, q) * ridge.brightness * takeColour;
            for (auto* x : { &strike.noise, &strike.tone })
            {
                cutBelow (*x, stick.strikeLowEdge * ridge.depth);
                auto highCut = Biquad::lowPass (highEdge, sampleRate);
                for (auto& v : *x)
                    v = highCut.process (v);
            }

            return strike;
        }

        // How strongly a ridge rings each of the shell's modes: by its place on the curved shell
        // (its own draw), tilted upwards for a brighter ridge and down for a darker one.
        std::vector<double> shellWeightsFor (const Ridge& ridge, const std::vector<Mode>& shellModes)
        {
            Random random (ridge.shellSeed);
            const double tilt = 3.0 * detLog (ridge.brightness);
            std::vector<double> weights;
            for (const auto& mode : shellModes)
                weights.push_back (random.between (0.2, 1.0) * detExp (tilt * detLog (mode.frequency / 3000.0)));
            return weights;
        }

        // The rasp up the flank: friction noise swelling until the stick leaves the crest, then gone
        // within a fraction of a millisecond.
        std::vector<double> slideRasp (const StickMaterial& stick, const Ridge& ridge, double q, int slideStart, double strikeAt,
                                       Random& random)
        {
            std::vector<double> slide ((size_t) workLength, 0.0);
            auto lowCut = Biquad::highPass (stick.slideLowEdge, sampleRate);
            auto highCut = Biquad::lowPass (stick.slideHighEdge * (0.8 + 0.4 * q) * ridge.brightness, sampleRate);
            const double fallSamples = 0.3 * sampleRate / 1000.0;

            for (int n = slideStart; n < workLength; ++n)
            {
                const double progress = std::min (1.0, (n - slideStart) / (strikeAt - slideStart));
                const double swell = n < strikeAt ? progress * progress : detExp (-(n - strikeAt) / fallSamples);
                slide[(size_t) n] = highCut.process (lowCut.process (random.bell())) * swell;
            }

            return slide;
        }
    }

    const char* getStickName (int stick)
    {
        return sticks[stick].name;
    }

    std::vector<double> synthesizeClick (const ClickId& click)
    {
        const auto& stick = sticks[click.stick];
        const auto& ridge = getRidge (click.ridge);
        Random random (seedFor (click));

        const double q = click.pressure / (double) (numPressures - 1);
        const double msToSamples = sampleRate / 1000.0;

        // This take's own performance: when the stick drops, and how bright it lands.
        const double takeDelay = random.between (0.0, 0.3) * msToSamples;
        const double takeColour = random.between (0.97, 1.03);

        // Riding up the flank: a taller ridge takes longer, a harder (faster) stroke less.
        const int slideStart = 8;
        const double slideSamples = lerp (2.2, 1.2, q) * ridge.height * random.between (0.9, 1.1) * msToSamples;
        const double strikeAt = slideStart + takeDelay + slideSamples;

        const auto strike = strikeNoise (stick, ridge, q, strikeAt, takeColour, random);

        // The contact itself: shorter, and so brighter, when pressed harder.
        const double contactSamples = lerp (stick.contactMsLight, stick.contactMsHard, q) * random.between (0.95, 1.05) * msToSamples;
        const auto force = contactPulse (strikeAt, contactSamples);
        auto tick = force;
        cutBelow (tick, 1500.0);

        // The shell rings from the contact in the ridge's own pattern: its voice, the same in every
        // take, under the take's own noise.
        static const auto shellModes = makeShellModes();
        const auto shellWeights = shellWeightsFor (ridge, shellModes);
        auto shell = ringModes (shellModes.data(), (int) shellModes.size(), force, random, shellWeights.data());
        cutBelow (shell, stick.strikeLowEdge * ridge.depth);
        auto ring = ringModes (stick.ring, 3, force, random);
        cutBelow (ring, 0.6 * stick.ring[0].frequency);
        // The hollow's air breathes below the shell's band; what little of the force lies below
        // its cavity resonance radiates hardly at all.
        auto body = ringModes (airModes, 2, force, random);
        cutBelow (body, 180.0);

        const auto slide = slideRasp (stick, ridge, q, slideStart, strikeAt, random);

        // Mixed by energy, relative to the strike's noise. A harder stroke cracks and rasps a
        // little more.
        std::vector<double> out ((size_t) workLength, 0.0);
        mixAtEnergy (out, strike.noise, 0.0);
        mixAtEnergy (out, shell, stick.shellDb);
        mixAtEnergy (out, strike.tone, ridgeToneDb);
        mixAtEnergy (out, tick, stick.tickDb + lerp (-3.0, 3.0, q));
        mixAtEnergy (out, ring, stick.ringDb);
        mixAtEnergy (out, body, stick.bodyDb);
        mixAtEnergy (out, slide, stick.slideDb + lerp (-2.0, 2.0, q));

        // Radiation has no DC: a gentle high-pass at about 35 Hz.
        double previousIn = 0.0, previousOut = 0.0;
        for (auto& v : out)
        {
            const double in = v;
            previousOut = in - previousIn + 0.995 * previousOut;
            previousIn = in;
            v = previousOut;
        }

        return out;
    }
}
