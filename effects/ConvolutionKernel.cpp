#include "ConvolutionKernel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

#include "RoomResponse.h"

namespace
{
constexpr int minTickSize = 16;
constexpr int maxTickSize = 128;
constexpr int levelGrowth = 4; // each level's partitions are this many times the previous level's
constexpr int maxLevels = 6;
constexpr int binGranularity = 8; // multiply steps cover whole groups of bins, for vector code

// Rough costs in nanoseconds, from BM_RoomStage on an AVX-512 machine: one real transform of n samples
// (either way), and one complex multiply-add of a spectrum bin, streamed from memory.
double transformCost (int n) { return 0.1 * n * std::log2 ((double) n); }
constexpr double binCost = 0.6;

struct LevelShape
{
    int partitionSize, firstOffset, numPartitions, numActive;
};

bool isSilent (const juce::AudioBuffer<float>& response, int begin, int end)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = begin; i < end; ++i)
            if (response.getSample (channel, i) != 0.0f)
                return false;

    return true;
}

int activePartitions (const juce::AudioBuffer<float>& response, int firstOffset, int size, int count, int end)
{
    int active = 0;
    for (int j = 0; j < count; ++j)
    {
        const auto begin = firstOffset + j * size;
        active += isSilent (response, begin, std::min (begin + size, end)) ? 0 : 1;
    }
    return active;
}

// Levels of partitions from tickSize up to maxPartition covering the response from tickSize to end.
std::vector<LevelShape> shapeLevels (const juce::AudioBuffer<float>& response, int tickSize, int end, int maxPartition)
{
    std::vector<LevelShape> shapes;
    int size = tickSize, offset = tickSize;

    while (offset < end)
    {
        const auto nextSize = size * levelGrowth;
        const auto isLast = nextSize > maxPartition || 2 * nextSize >= end;
        const auto levelEnd = isLast ? end : 2 * nextSize;
        const auto count = (levelEnd - offset + size - 1) / size;
        shapes.push_back ({ size, offset, count, activePartitions (response, offset, size, count, end) });

        if (isLast)
            break;

        offset = 2 * nextSize;
        size = nextSize;
    }

    return shapes;
}

double periodCost (const LevelShape& s)
{
    return 4.0 * transformCost (2 * s.partitionSize) + 2.0 * s.numActive * (s.partitionSize + 1) * binCost;
}

// The mean cost of a tick.
double tickCost (const std::vector<LevelShape>& shapes, int tickSize)
{
    double cost = 0.0;
    for (const auto& s : shapes)
        if (s.numActive > 0)
            cost += periodCost (s) * tickSize / s.partitionSize;
    return cost;
}

// The cheapest layout whose largest transform fits in a mean tick, so that spreading it evens out.
std::vector<LevelShape> chooseLevels (const juce::AudioBuffer<float>& response, int tickSize, int end)
{
    auto best = shapeLevels (response, tickSize, end, tickSize);
    auto bestCost = tickCost (best, tickSize);

    for (int level = 1, maxPartition = tickSize * levelGrowth; level < maxLevels; ++level, maxPartition *= levelGrowth)
    {
        auto shapes = shapeLevels (response, tickSize, end, maxPartition);
        const auto cost = tickCost (shapes, tickSize);
        const auto largest = shapes.empty() ? 0 : shapes.back().partitionSize;

        if (largest < maxPartition)
            break; // the response ends before a larger level would begin

        if (cost < bestCost && transformCost (2 * largest) <= cost)
        {
            best = std::move (shapes);
            bestCost = cost;
        }
    }

    return best;
}

// Forward transforms first, then the multiplications (split into groups of bins), then the inverse
// transforms, laid over the ticks so that each tick's share of the cost is about equal.
std::vector<std::vector<ConvolutionStep>> scheduleSteps (const ConvolutionLevel& level, int tickSize)
{
    const auto numTicks = level.partitionSize / tickSize;
    const auto numBins = level.partitionSize + 1;
    const auto transform = transformCost (2 * level.partitionSize);
    const auto perBin = (double) level.activePartitions.size() * binCost;
    const auto total = 4.0 * transform + 2.0 * numBins * perBin;

    std::vector<std::vector<ConvolutionStep>> ticks ((size_t) numTicks);
    int tick = 0;
    double done = 0.0;

    const auto target = [&] (int t) { return total * (t + 1) / numTicks; };
    const auto moveToOpenTick = [&]
    {
        while (tick < numTicks - 1 && done >= target (tick) - 1.0e-9 * total)
            ++tick;
    };
    const auto addTransform = [&] (ConvolutionStep::Kind kind, int channel)
    {
        moveToOpenTick();
        ticks[(size_t) tick].push_back ({ kind, (uint8_t) channel });
        done += transform;
    };

    for (int channel = 0; channel < 2; ++channel)
        addTransform (ConvolutionStep::forward, channel);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int bin = 0; bin < numBins;)
        {
            moveToOpenTick();
            auto count = numBins - bin;

            if (tick < numTicks - 1 && perBin > 0.0)
            {
                const auto fits = (int) std::ceil ((target (tick) - done) / perBin);
                count = std::min (count, std::max (binGranularity, (fits + binGranularity - 1) / binGranularity * binGranularity));
            }

            ticks[(size_t) tick].push_back ({ ConvolutionStep::multiply, (uint8_t) channel, bin, bin + count });
            done += count * perBin;
            bin += count;
        }
    }

    for (int channel = 0; channel < 2; ++channel)
        addTransform (ConvolutionStep::inverse, channel);

    return ticks;
}

int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}
} // namespace

ConvolutionKernel::ConvolutionKernel()
    : passesThrough (true)
{
}

ConvolutionKernel::ConvolutionKernel (const juce::AudioBuffer<float>& response, int tick)
    : tickSize (tick)
{
    jassert (response.getNumChannels() == 2);

    // Silence at either end costs nothing.
    auto begin = 0, end = response.getNumSamples();
    while (end > 0 && isSilent (response, end - 1, end))
        --end;
    while (begin < end && isSilent (response, begin, begin + 1))
        ++begin;

    if (begin < tickSize && begin < end)
    {
        headBegin = begin;
        headEnd = std::min (tickSize, end);
        for (int channel = 0; channel < 2; ++channel)
            headTaps[channel].assign (response.getReadPointer (channel, headBegin), response.getReadPointer (channel, headEnd));
    }

    int largestPartition = tickSize;

    for (const auto& shape : chooseLevels (response, tickSize, end))
    {
        if (shape.numActive == 0)
            continue;

        ConvolutionLevel level;
        const auto size = shape.partitionSize;
        level.partitionSize = size;
        level.firstOffset = shape.firstOffset;
        level.numPartitions = shape.numPartitions;
        level.imagOffset = (int) AlignedFloats::roundUp ((size_t) (size + 1));
        level.spectrumStride = 2 * level.imagOffset;
        level.fft = std::make_unique<RealFft> (2 * size);

        AlignedFloats segment ((size_t) (2 * size)), work ((size_t) (2 * size + 2));
        const auto scale = 1.0f / (float) (2 * size);

        for (int channel = 0; channel < 2; ++channel)
        {
            auto& spectra = level.responseSpectra[channel];
            spectra = AlignedFloats ((size_t) (shape.numPartitions * level.spectrumStride));

            for (int j = 0; j < shape.numPartitions; ++j)
            {
                const auto from = shape.firstOffset + j * size;
                const auto count = std::max (0, std::min (size, end - from));
                segment.clear();
                for (int i = 0; i < count; ++i)
                    segment.data()[i] = response.getSample (channel, from + i) * scale;

                auto* spectrum = spectra.data() + j * level.spectrumStride;
                level.fft->forward (segment.data(), spectrum, spectrum + level.imagOffset, work.data());
            }
        }

        for (int j = 0; j < shape.numPartitions; ++j)
        {
            const auto from = shape.firstOffset + j * size;
            if (! isSilent (response, from, std::min (from + size, end)))
                level.activePartitions.push_back (j);
        }

        level.ticks = scheduleSteps (level, tickSize);
        largestPartition = std::max (largestPartition, size);
        levels.push_back (std::move (level));
    }

    // The input ring holds the two blocks of the largest transform plus the block that arrives while
    // it is worked on; the output ring as far ahead as the last level writes.
    ringSize = nextPowerOfTwo (4 * largestPartition);
    memoryLength = ringSize;
    for (const auto& level : levels)
        memoryLength = std::max<int64_t> (memoryLength, level.firstOffset + (int64_t) (level.numPartitions + 3) * level.partitionSize);
    memoryLength += tickSize;
}

int ConvolutionKernel::tickSizeFor (int maxBlockSize) noexcept
{
    int size = minTickSize;
    while (size < maxTickSize && size * 2 <= maxBlockSize)
        size *= 2;
    return size;
}

std::shared_ptr<const ConvolutionKernel> ConvolutionKernel::forRoom (const void* wavData, size_t numBytes, double sampleRate,
                                                                     int maxBlockSize)
{
    // Keyed by content: bytes freed and others allocated at the same address are another response.
    using Key = std::tuple<size_t, size_t, double, int>;
    static std::mutex lock;
    static std::map<Key, std::weak_ptr<const ConvolutionKernel>> kernels;
    static std::shared_ptr<const ConvolutionKernel> latest; // survives a host that deletes before it creates

    const auto tick = tickSizeFor (maxBlockSize);
    const auto contentHash = wavData == nullptr ? 0 : std::hash<std::string_view>() ({ static_cast<const char*> (wavData), numBytes });
    const Key key { contentHash, numBytes, sampleRate, tick };
    const std::lock_guard<std::mutex> guard (lock);

    if (auto kernel = kernels[key].lock())
        return latest = kernel;

    for (auto it = kernels.begin(); it != kernels.end();)
        it = it->second.expired() ? kernels.erase (it) : std::next (it);

    const auto response = RoomResponse::load (wavData, numBytes, sampleRate);
    auto kernel = response.getNumChannels() == 2 ? std::make_shared<const ConvolutionKernel> (response, tick)
                                                 : std::make_shared<const ConvolutionKernel>();
    kernels[key] = kernel;
    return latest = kernel;
}
