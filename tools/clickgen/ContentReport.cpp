/*
 * Measures the recorded guiro notes as a yardstick and every click in the archive, then writes
 * five sections into one shared Report in a fixed order: the archive's shape, the pressure levels,
 * the recording, each stick beside the recording, and the room response. Each section adds plain
 * lines and pass/fail checks that compare measured figures with constants from ContentTargets.h,
 * PressureLevels.h and the bank layout. The Report counts failed checks as it goes.
 * makeContentReport turns that count into allPassed and returns the accumulated text.
 */
#include "ContentReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>

#include "Analysis.h"
#include "ClickBank.h"
#include "ContentTargets.h"
#include "GuiroMeasures.h"
#include "PressureLevels.h"
#include "RecordedGuiro.h"
#include "StrokeRender.h"
#include "content/ClickArchive.h"

namespace clickgen
{
    namespace
    {
        // Accumulates the report's text and a count of failed checks. Each line is formatted with
        // printf rules into a 512-byte buffer, so vsnprintf cuts longer text short instead of
        // overrunning it.
        class Report
        {
        public:
            void line (const char* format, ...)
            {
                char buffer[512];
                va_list args;
                va_start (args, format);
                std::vsnprintf (buffer, sizeof (buffer), format, args);
                va_end (args);
                text += buffer;
                text += '\n';
            }

            // The message is written whether the check passes or fails, so it should carry both
            // the measured value and the limit. Only a failure raises the count.
            void check (bool passed, const char* format, ...)
            {
                char buffer[512];
                va_list args;
                va_start (args, format);
                std::vsnprintf (buffer, sizeof (buffer), format, args);
                va_end (args);
                text += passed ? "  [pass] " : "  [FAIL] ";
                text += buffer;
                text += '\n';
                failures += passed ? 0 : 1;
            }

            std::string text;
            int failures = 0;
        };

        // Takes its argument by value, so sorting leaves the caller's vector untouched. An even
        // count averages the two middle values, e.g. {1, 3, 5, 7} gives 4. An empty vector gives
        // 0.
        double median (std::vector<double> values)
        {
            std::sort (values.begin(), values.end());
            const auto n = values.size();
            return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
        }

        // Each band becomes a fixed-width field " %6.1f", so the profile columns line up from row
        // to row. The 16-byte buffer holds one such field.
        std::string profileText (const OctaveProfile& profile)
        {
            std::string text;
            char field[16];
            for (auto level : profile)
            {
                std::snprintf (field, sizeof (field), " %6.1f", level);
                text += field;
            }
            return text;
        }

        // Assumes the measurements are stored in bankIndex order, with one entry for every stick,
        // pressure, ridge and take.
        const ClickMeasurement& find (const std::vector<ClickMeasurement>& all, int s, int p, int r, int t)
        {
            return all[bankIndex ({ s, p, r, t })];
        }

        void reportArchive (Report& report, const std::vector<uint8_t>& archive, const std::vector<ClickMeasurement>& clicks)
        {
            // The reader is used here only for its entry count.
            const wexla::ClickArchive reader (archive.data(), archive.size());

            // The starting extremes are set so that the first click replaces each of them.
            // Shortest starts at the largest frame count, quietest at full scale (1.0), and the
            // worst tail at -400 dB.
            uint32_t shortest = UINT32_MAX, longest = 0;
            double quietestPeak = 1.0, loudestPeak = 0.0, worstDc = 0.0, worstTail = -400.0;
            for (const auto& m : clicks)
            {
                shortest = std::min (shortest, m.frames);
                longest = std::max (longest, m.frames);
                quietestPeak = std::min (quietestPeak, m.peak);
                loudestPeak = std::max (loudestPeak, m.peak);
                // DC is the click's mean taken as a share of its own peak. The tail is the peak of
                // its last tenth, in dB relative to the click's peak.
                worstDc = std::max (worstDc, std::fabs (m.mean) / m.peak);
                worstTail = std::max (worstTail, toDb (m.tailPeak / m.peak));
            }

            report.line ("Click archive: %zu bytes, %u entries: %d clicks (%d sticks x %d pressures x %d ridges) in %d takes each,",
                         archive.size(), reader.getNumEntries(), numSticks * numPressures * numRidges, numSticks, numPressures,
                         numRidges, numTakes);
            report.line ("  all mono 16-bit in blocks of 32 frames; take 1 keeps the loader's name (%s),", clickName ({}).c_str());
            report.line ("  takes 2 to %d add _take<k> before .tsq (%s)", numTakes, clickName ({ 0, 0, 0, 1 }).c_str());
            // At 44100 Hz there are 44.1 frames per millisecond, e.g. 441 frames print as 10.0 ms.
            report.line ("  frames per click: %u to %u (%.1f to %.1f ms)", shortest, longest, shortest / 44.1, longest / 44.1);
            report.check (reader.getNumEntries() == numBankClicks && shortest >= minClickFrames && longest <= maxClickFrames,
                          "%zu entries, each %d to %d frames", numBankClicks, minClickFrames, maxClickFrames);
            // The loudest peak must land within 0.1 dB of its target, so the bank has to be scaled
            // to it. The quietest peak only has to stay above a floor.
            report.check (std::fabs (toDb (loudestPeak) - loudestClickPeakDbfs) <= 0.1 && toDb (quietestPeak) >= quietestClickPeakDbfs,
                          "peaks between %.1f and %.1f dBFS (loudest at %.1f, quietest above %.0f)", toDb (quietestPeak), toDb (loudestPeak),
                          loudestClickPeakDbfs, quietestClickPeakDbfs);
            report.check (worstDc < 0.01, "largest mean: %.3f %% of the click's peak (limit 1 %%)", 100.0 * worstDc);
            report.check (worstTail <= -40.0, "loudest last tenth: %.1f dB below the click's peak (limit 40)", -worstTail);
        }

        void reportLevels (Report& report, const std::vector<ClickMeasurement>& clicks)
        {
            report.line ("");
            report.line ("Levels: a click's energy in dB (relative), median over ridges and takes; the rule (PressureLevels.h) is");
            report.line ("  %.1f dB a pressure step, so pressure 1 to 5 spans %.1f dB", pressureStepDb, 4.0 * pressureStepDb);
            report.line ("  stick            p0     p1     p2     p3     p4     p5   p1 to p5  centroid p0 .. p5 (Hz)");
            report.line ("  (pressure index p from 0, the lightest, to 5; levels relative to p5)");

            for (int s = 0; s < numSticks; ++s)
            {
                // Each pressure's level and centroid is the median of numRidges × numTakes values.
                // The median keeps one odd ridge or take from moving the figure.
                double level[numPressures], centroid[numPressures];
                for (int p = 0; p < numPressures; ++p)
                {
                    std::vector<double> levels, centroids;
                    for (int t = 0; t < numTakes; ++t)
                        for (int r = 0; r < numRidges; ++r)
                        {
                            levels.push_back (find (clicks, s, p, r, t).energyDb);
                            centroids.push_back (find (clicks, s, p, r, t).centroidHz);
                        }
                    level[p] = median (levels);
                    centroid[p] = median (centroids);
                }

                // Levels are printed relative to p5, so the p5 column is always 0. The "p1 to p5"
                // column is level[5] − level[1].
                report.line ("  %-14s %6.1f %6.1f %6.1f %6.1f %6.1f %6.1f   %6.1f    %.0f .. %.0f", getStickName (s), level[0] - level[5],
                             level[1] - level[5], level[2] - level[5], level[3] - level[5], level[4] - level[5], 0.0,
                             level[5] - level[1], centroid[0], centroid[5]);

                // worstStep is the largest amount by which any adjacent step, p0 to p1 included,
                // strays from the rule. For example, a 3.4 dB step against a 3.0 dB rule counts
                // 0.4.
                double worstStep = 0.0;
                bool brighter = true;
                for (int p = 1; p < numPressures; ++p)
                {
                    worstStep = std::max (worstStep, std::fabs (level[p] - level[p - 1] - pressureStepDb));
                    brighter = brighter && centroid[p] > centroid[p - 1];
                }
                // The first check judges only the steps; brightness appears there merely as text.
                // When the median centroid fails to rise at some step, a separate failing check
                // records it. A stick that misses both therefore counts two failures.
                report.check (worstStep <= pressureStepTolerance, "%s: every step within %.2f dB of %.1f (limit %.1f); harder is brighter: %s",
                              getStickName (s), worstStep, pressureStepDb, pressureStepTolerance, brighter ? "yes" : "NO");
                if (! brighter)
                    report.check (false, "%s: median centroid rises with every pressure step", getStickName (s));
            }
        }

        void reportRecording (Report& report, const GuiroFigures recorded[2])
        {
            report.line ("");
            report.line ("The yardstick: the recorded guiro of %s, velocity %d, rendered dry by fluidsynth", generalMidiSoundFont, yardstickVelocity);
            report.line ("  (measured only; nothing of it is kept. Octave bands centred on 125 Hz to 16 kHz, dB of the total,");
            report.line ("  floored 40 dB below the loudest band)");

            // Index 0 is the short note and index 1 the long one, matching the order in which
            // makeContentReport fills recorded.
            const int notes[2] { shortGuiroNote, longGuiroNote };
            const char* names[2] { "Short Guiro", "Long Guiro" };
            for (int i = 0; i < 2; ++i)
            {
                const auto& f = recorded[i];
                report.line ("  note %d (%s): centroid %.0f Hz, energy below 707 Hz %.2f %%, sounding %.0f ms", notes[i], names[i],
                             f.centroidHz, 100.0 * f.energyBelow707, 1000.0 * f.durationSeconds);
                report.line ("    profile%s", profileText (f.profile).c_str());
                // Onsets are held in seconds and printed in ms. The first and last are read only
                // when at least one onset was found.
                report.line ("    %zu teeth from %.0f to %.0f ms, %.0f teeth/s, gaps CV %.2f, between teeth %.1f dB re the teeth,",
                             f.onsets.size(), f.onsets.empty() ? 0.0 : 1000.0 * f.onsets.front(),
                             f.onsets.empty() ? 0.0 : 1000.0 * f.onsets.back(), f.teethPerSecond, f.gapVariation, f.raspLevelDb);
                report.line ("    tooth length %.1f ms", f.toothLengthMs);
            }
        }

        void reportSticks (Report& report, const std::vector<uint8_t>& archive, const GuiroFigures recorded[2])
        {
            report.line ("");
            report.line ("The sticks beside the recording, at pressure index %d (velocity 80), dry: the bank (every ridge and take", yardstickPressure);
            report.line ("  back to back), a long stroke (24 ridges, gaps about 15 ms) and a short one (4 ridges in about 30 ms)");

            for (int s = 0; s < numSticks; ++s)
            {
                // Only a stick whose targets set checksCentroid is held to the 2.5 to 6.5 kHz
                // centroid band. The others are judged on profile distance and low energy alone.
                const auto targets = targetsFor (s);
                report.line ("");
                report.line ("Stick %d (%s): profile within %.0f dB of both notes, energy below 707 Hz under %.0f %%%s", s + 1,
                             getStickName (s), targets.maxProfileDistanceDb, 100.0 * targets.maxEnergyBelow707,
                             targets.checksCentroid ? ", centroid 2.5 to 6.5 kHz" : "");
                report.line ("                centroid  <707 Hz  to 73   to 74   tooth    profile");

                // Each rendering is measured with the same measureGuiro as the recording. It
                // passes only if its worse distance to the two notes is within the limit, its
                // share below 707 Hz is under the cap, and its centroid is in range where that is
                // checked.
                for (const auto& rendering : stickRenderings (archive, s, yardstickPressure))
                {
                    const auto f = measureGuiro (rendering.samples, sampleRate);
                    const double to73 = profileDistanceDb (f.profile, recorded[0].profile);
                    const double to74 = profileDistanceDb (f.profile, recorded[1].profile);
                    report.line ("  %-12s %7.0f Hz %6.2f %% %5.1f dB %5.1f dB %4.1f ms %s", rendering.name, f.centroidHz,
                                 100.0 * f.energyBelow707, to73, to74, f.toothLengthMs, profileText (f.profile).c_str());

                    const bool centroidOk = ! targets.checksCentroid || (f.centroidHz >= minCentroidHz && f.centroidHz <= maxCentroidHz);
                    report.check (std::max (to73, to74) <= targets.maxProfileDistanceDb && f.energyBelow707 < targets.maxEnergyBelow707 && centroidOk,
                                  "%s of %s", rendering.name, getStickName (s));
                }
            }
        }

        void reportRoom (Report& report, const WavData& room)
        {
            // Every room figure below comes from this one measurement.
            const auto m = measureRoom (room);
            report.line ("");
            report.line ("Room response: %d channels, %d Hz, %zu frames (%.1f ms)", m.channels, m.sampleRate, m.frames, 1000.0 * (double) m.frames / m.sampleRate);
            report.check (m.channels == 2 && m.sampleRate == 44100 && m.frames == 20384, "stereo, 44100 Hz, 20384 frames");
            report.line ("  peak %.1f dBFS at %.2f ms; first sound within 20 dB of the peak at %.2f ms", toDb (m.peak), m.peakMs, m.firstArrivalMs);
            // A level at or below -300 dB is reported as silence rather than printed as a figure.
            if (m.firstMillisecondDb <= -300.0)
                report.check (true, "no direct sound: the first millisecond is silent");
            else
                report.check (m.firstMillisecondDb <= -40.0, "no direct sound: the first millisecond stays %.1f dB below the peak (limit 40)",
                              -m.firstMillisecondDb);
            // Passing needs at least four reflections within 20 dB of the peak, and the peak
            // itself at or before 30 ms.
            report.check (m.earlyReflections >= 4 && m.peakMs <= 30.0, "early reflections: %d within 20 dB of the peak in the first 30 ms, the loudest among them",
                          m.earlyReflections);
            report.check (m.reverbTime[0] >= 0.25 && m.reverbTime[0] <= 0.6 && m.reverbTime[1] >= 0.25 && m.reverbTime[1] <= 0.6,
                          "reverberation time (Schroeder, -5 to -25 dB): %.3f s left, %.3f s right (limits 0.25 to 0.6)", m.reverbTime[0], m.reverbTime[1]);
            report.check (m.decayFitError <= 1.5, "exponential tail: the decay stays within %.2f dB of a straight line (limit 1.5)", m.decayFitError);
            report.check (m.echoDensity >= 0.8, "dense tail: normalised echo density %.2f from 50 to 250 ms (limit 0.8)", m.echoDensity);
            report.check (std::fabs (m.correlation) < 0.3, "channels decorrelated: normalised correlation %.3f (limit 0.3)", m.correlation);
            report.check (m.lastTenMsDb <= -60.0, "last 10 ms: %.1f dB below the peak (limit 60)", -m.lastTenMsDb);
        }
    }

    std::string makeContentReport (const std::vector<uint8_t>& archive, const WavData& room, bool& allPassed)
    {
        // The recorded notes are measured at yardstickRate, while the clicks and stroke renderings
        // use sampleRate.
        const GuiroFigures recorded[2] { measureGuiro (renderRecordedGuiro (shortGuiroNote), yardstickRate),
                                         measureGuiro (renderRecordedGuiro (longGuiroNote), yardstickRate) };
        const auto clicks = measureClickArchive (archive);

        Report report;
        report.line ("Wexla sound content report");
        report.line ("");
        reportArchive (report, archive, clicks);
        reportLevels (report, clicks);
        reportRecording (report, recorded);
        reportSticks (report, archive, recorded);
        reportRoom (report, room);
        report.line ("");
        // The format is chosen by the failure count. When it is zero the surplus argument is
        // simply not read by vsnprintf.
        report.line (report.failures == 0 ? "All targets met." : "%d target(s) missed.", report.failures);
        allPassed = report.failures == 0;
        return report.text;
    }
}
