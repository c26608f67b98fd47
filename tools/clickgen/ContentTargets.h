#pragma once

// What the click bank must sound like beside the recorded guiro, shared by the report and the tests.
namespace clickgen
{
    // The recording's notes are played at velocity 80, which the engine plays at this pressure index.
    constexpr int yardstickPressure = 3;

    // The classic stick's brightness: the power-weighted mean frequency of its sound.
    constexpr double minCentroidHz = 2500.0;
    constexpr double maxCentroidHz = 6500.0;

    // The quietest click's peak may lie this low (the loudest is set in PressureLevels.h).
    constexpr double quietestClickPeakDbfs = -52.0;

    // How far a pressure step's median level may stray from the rule in PressureLevels.h, in dB.
    constexpr double pressureStepTolerance = 0.5;

    struct StickTargets
    {
        double maxProfileDistanceDb;   // RMS over the octave bands, from each recorded note's profile
        double maxEnergyBelow707;      // share of the energy in the body's boom
        bool checksCentroid;
    };

    // The hardwood stick is the classic guiro and is held closest; steel and bamboo may stray further
    // in colour, and bamboo may keep more of the body's low resonance.
    constexpr StickTargets targetsFor (int stick)
    {
        return stick == 0 ? StickTargets { 9.0, 0.05, true }
                          : StickTargets { 14.0, stick == 2 ? 0.20 : 0.05, false };
    }
}
