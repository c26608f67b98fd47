#include "ConvolutionKernel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

#include "RoomResponse.h"

namespace wexla
{
namespace
{
constexpr int minTickSize = 16;
constexpr int maxTickSize = 128;
constexpr int levelGrowth = 4; // each level's partitions are this many times the previous level's
constexpr int maxLevels = 6;
constexpr int binGranularity = 8; // multiply steps cover whole groups of bins, for vector code

// Rough costs in nanoseconds, from BM_RoomAndOutput on an AVX-512 machine: one real transform of n samples
// (either way), and one complex multiply-add of a spectrum bin, streamed from memory.
double transformCost (int n) { return 0.1 * n * std::log2 ((double) n); }
constexpr double binCost = 0.3;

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

// Lays one level's work for a block over its ticks, on top of the work already laid there by the
// smaller levels (load: cost per tick of the longest period, updated). Both forward transforms go to
// the least loaded ticks of the first half, both inverse ones to the least loaded of the second half,
// and the multiply-adds (channel 0's bins, then channel 1's) fill the ticks between up to a common
// level, as water would. Within a tick, steps run as forward, multiply, inverse.
std::vector<std::vector<ConvolutionStep>> scheduleSteps (const ConvolutionLevel& level, int tickSize, std::vector<double>& load)
{
    const auto numTicks = level.partitionSize / tickSize;
    const auto numBins = level.partitionSize + 1;
    const auto transform = transformCost (2 * level.partitionSize);
    const auto perBin = (double) level.activePartitions.size() * binCost;

    // Everything laid so far repeats every numTicks ticks.
    std::vector<double> base (load.begin(), load.begin() + numTicks);
    std::vector<std::vector<ConvolutionStep>> ticks ((size_t) numTicks);

    const auto leastLoaded = [&] (int from, int to, bool latest)
    {
        auto best = from;
        for (int t = from; t <= to; ++t)
            if (base[(size_t) t] < base[(size_t) best] || (latest && base[(size_t) t] == base[(size_t) best]))
                best = t;
        return best;
    };
    const auto place = [&] (int tick, ConvolutionStep step, double cost)
    {
        ticks[(size_t) tick].push_back (step);
        base[(size_t) tick] += cost;
    };

    const auto lastOfFirstHalf = std::max (0, numTicks / 2 - 1);
    const auto forward0 = leastLoaded (0, lastOfFirstHalf, false);
    place (forward0, { ConvolutionStep::forward, 0 }, transform);
    const auto forward1 = leastLoaded (forward0, lastOfFirstHalf, false);
    place (forward1, { ConvolutionStep::forward, 1 }, transform);

    const auto firstOfSecondHalf = std::max (forward1, numTicks / 2);
    const auto inverse1 = leastLoaded (firstOfSecondHalf, numTicks - 1, true);
    place (inverse1, { ConvolutionStep::inverse, 1 }, transform);
    const auto inverse0 = leastLoaded (firstOfSecondHalf, inverse1, true);
    place (inverse0, { ConvolutionStep::inverse, 0 }, transform);

    // The water level over ticks forward1 .. inverse0 that holds all the multiply-adds.
    const auto totalMultiply = 2.0 * numBins * perBin;
    const auto fill = [&] (double level)
    {
        double sum = 0.0;
        for (int t = forward1; t <= inverse0; ++t)
            sum += std::max (0.0, level - base[(size_t) t]);
        return sum;
    };
    double low = 0.0, high = *std::max_element (base.begin(), base.end()) + totalMultiply;
    for (int i = 0; i < 60; ++i)
        (fill (0.5 * (low + high)) < totalMultiply ? low : high) = 0.5 * (low + high);

    // Bins of both channels as one stream, cut at whole groups of bins.
    int streamed = 0;
    double cost = 0.0;
    for (int t = forward1; t <= inverse0; ++t)
    {
        cost += std::max (0.0, high - base[(size_t) t]);
        auto until = t == inverse0 ? 2 * numBins : (int) std::lround (cost / std::max (perBin, 1.0e-9) / binGranularity) * binGranularity;
        until = std::clamp (until, streamed, 2 * numBins);

        while (streamed < until)
        {
            const auto channel = streamed / numBins;
            const auto firstBin = streamed % numBins;
            const auto endBin = std::min (numBins, firstBin + until - streamed);
            place (t, { ConvolutionStep::multiply, (uint8_t) channel, firstBin, endBin }, (endBin - firstBin) * perBin);
            streamed += endBin - firstBin;
        }
    }

    for (auto& steps : ticks)
        std::stable_sort (steps.begin(), steps.end(), [] (const auto& a, const auto& b) { return a.kind < b.kind; });

    for (size_t t = 0; t < load.size(); ++t)
        load[t] = base[t % (size_t) numTicks];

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

    const auto shapes = chooseLevels (response, tickSize, end);
    int largestPartition = tickSize;
    for (const auto& shape : shapes)
        largestPartition = std::max (largestPartition, shape.partitionSize);

    // The cost of each tick of the longest period, as the levels are laid over them.
    std::vector<double> load ((size_t) (largestPartition / tickSize), 0.0);

    for (const auto& shape : shapes)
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

        level.ticks = scheduleSteps (level, tickSize, load);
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

int ConvolutionKernel::tickSizeFor (int maximumBlockSize) noexcept
{
    int size = minTickSize;
    while (size < maxTickSize && size * 2 <= maximumBlockSize)
        size *= 2;
    return size;
}

std::shared_ptr<const ConvolutionKernel> ConvolutionKernel::forRoom (const void* wavData, size_t numBytes, double sampleRate,
                                                                     int maximumBlockSize)
{
    // Keyed by content: bytes freed and others allocated at the same address are another response.
    using Key = std::tuple<size_t, size_t, double, int>;
    static std::mutex lock;
    static std::map<Key, std::weak_ptr<const ConvolutionKernel>> kernels;
    static std::shared_ptr<const ConvolutionKernel> latest; // survives a host that deletes before it creates

    const auto tick = tickSizeFor (maximumBlockSize);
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
} // namespace wexla
