#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "BenchScene.h"

// A bundle to measure and the name its rows carry in the tables ("before", "floor", ...).
struct BenchBundle
{
    juce::String label;
    juce::File file;
};

// What `wexla-host bench` measures and where it writes.
struct BenchOptions
{
    std::vector<BenchBundle> bundles;
    double sampleRate = 48000.0;
    std::vector<int> blockSizes { 32, 64, 256, 1024 };
    std::vector<BenchScene> scenes { BenchScene::idle, BenchScene::scrape, BenchScene::full };
    double seconds = 10.0; // timed audio per play, after the warm-up
    int plays = 3;         // plays of each run; a block's time is its shortest undisturbed play
    int instances = 10;    // further instances created for the creation time and memory
    juce::File csv;        // every block time of every run, when given
    juce::File plot;       // a picture of the block times of one scene and block size, when given
    BenchScene plotScene = BenchScene::scrape;
    int plotBlockSize = 32;
    bool quiet = false;
    bool instancesOnly = false; // measure the one bundle's instances and print them for a parent bench
};
