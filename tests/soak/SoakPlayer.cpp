#include "SoakPlayer.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <link.h>

#include "ParameterAccess.h"
#include "support/AllocationCounter.h"

namespace
{
const char* const parameterNames[] { "Compression", "Room Level", "Output Level", "Hold Note", "Stick", "Position", "Pressure", "Keys" };

// CPU time of the calling thread: what a block costs, without the time the system gave to others.
double threadSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// The address range of the program's own loaded segments: the first object the loader reports.
int findMainProgram (dl_phdr_info* info, size_t, void* range) noexcept
{
    auto* bounds = static_cast<std::pair<std::uintptr_t, std::uintptr_t>*> (range);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;

        const auto begin = (std::uintptr_t) (info->dlpi_addr + segment.p_vaddr);
        const auto end = begin + (std::uintptr_t) segment.p_memsz;
        bounds->first = bounds->first == 0 ? begin : std::min (bounds->first, begin);
        bounds->second = std::max (bounds->second, end);
    }
    return 1;
}

void raiseTo (std::atomic<double>& worst, double value) noexcept
{
    auto current = worst.load();
    while (value > current && ! worst.compare_exchange_weak (current, value)) {}
}
} // namespace

SoakPlayer::SoakPlayer (std::vector<juce::AudioPluginInstance*> instancesToPlay, double rate, int size,
                        juce::int64 seed, double warmUpSeconds)
    : juce::Thread ("soak audio"), sampleRate (rate), blockSize (size),
      warmUpBlocks ((juce::int64) (warmUpSeconds * rate / size) * (juce::int64) instancesToPlay.size()),
      buffer (2, size)
{
    std::pair<std::uintptr_t, std::uintptr_t> hostCode {};
    dl_iterate_phdr (findMainProgram, &hostCode);
    hostCodeBegin = hostCode.first;
    hostCodeEnd = hostCode.second;

    for (auto* instance : instancesToPlay)
    {
        Performer performer;
        performer.instance = instance;
        performer.random.setSeed (seed + (juce::int64) performers.size());
        performer.midi.ensureSize (1024);
        for (size_t i = 0; i < performer.parameters.size(); ++i)
            performer.parameters[i] = ParameterAccess::find (*instance, parameterNames[i]);
        performers.push_back (std::move (performer));
    }
}

SoakPlayer::~SoakPlayer() { stop(); }

void SoakPlayer::start() { startThread (juce::Thread::Priority::highest); }

void SoakPlayer::stop() { stopThread (10000); }

void SoakPlayer::run()
{
    const auto period = (double) blockSize / sampleRate;
    const auto ticksPerSecond = (double) juce::Time::getHighResolutionTicksPerSecond();
    auto deadline = juce::Time::getMillisecondCounterHiRes() / 1000.0 + period;

    while (! threadShouldExit())
    {
        const auto periodStart = juce::Time::getHighResolutionTicks();

        for (auto& performer : performers)
            processOne (performer);

        const auto periodShare = (double) (juce::Time::getHighResolutionTicks() - periodStart) / ticksPerSecond / period;
        raiseTo (findings.worstPeriodShare, periodShare);

        // Real-time pacing: sleep until the next period; a period missed is counted, not made up.
        const auto now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
        if (now > deadline)
        {
            ++findings.overruns;
            deadline = now + period;
            continue;
        }

        // Whole milliseconds, rounded down: the deadline stays absolute, so the error never adds up.
        juce::Thread::sleep ((int) ((deadline - now) * 1000.0));
        deadline += period;
    }
}

// The performance of one instance for the next block: random notes of random length, a wheel that
// sweeps back and forth at a changing speed, other controllers, and now and then a parameter move.
void SoakPlayer::prepareEvents (Performer& p)
{
    auto& random = p.random;
    p.midi.clear();

    if (p.heldNote >= 0 && random.nextInt (40) == 0)
    {
        p.midi.addEvent (juce::MidiMessage::noteOff (1, p.heldNote), random.nextInt (blockSize));
        p.heldNote = -1;
    }
    else if (p.heldNote < 0 && random.nextInt (20) == 0)
    {
        p.heldNote = 36 + random.nextInt (48);
        p.midi.addEvent (juce::MidiMessage::noteOn (1, p.heldNote, (juce::uint8) (1 + random.nextInt (127))),
                         random.nextInt (blockSize));
    }

    if (random.nextInt (100) == 0)
        p.wheelStep = (random.nextBool() ? 1 : -1) * (1 + random.nextInt (8));

    p.wheel += p.wheelStep;
    if (p.wheel < 1 || p.wheel > 127)
    {
        p.wheelStep = -p.wheelStep;
        p.wheel = juce::jlimit (1, 127, p.wheel);
    }
    p.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, p.wheel), random.nextInt (blockSize));

    // The other controllers a player's hand may send: the wheel's fine part, a bend strip, channel
    // pressure, breath and expression. Which of them plays depends on Position and Pressure.
    switch (random.nextInt (8))
    {
        case 0: p.midi.addEvent (juce::MidiMessage::controllerEvent (1, 33, random.nextInt (128)), random.nextInt (blockSize)); break;
        case 1: p.midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), random.nextInt (blockSize)); break;
        case 2: p.midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), random.nextInt (blockSize)); break;
        case 3: p.midi.addEvent (juce::MidiMessage::controllerEvent (1, random.nextBool() ? 2 : 11, random.nextInt (128)), random.nextInt (blockSize)); break;
        default: break;
    }

    // Automation as a host plays it from the audio thread; the framework queues it for the plug-in.
    if (random.nextInt (50) == 0)
        if (auto* parameter = p.parameters[(size_t) random.nextInt ((int) p.parameters.size())])
            parameter->setValue (random.nextFloat());
}

void SoakPlayer::processOne (Performer& performer)
{
    prepareEvents (performer);
    buffer.clear();

    const auto started = threadSeconds();
    {
        AllocationCounter::Scope scope;
        performer.instance->processBlock (buffer, performer.midi);

        findings.allocations += (juce::int64) scope.count();
        if (findings.blocks.load() >= warmUpBlocks)
            findings.allocationsAfterWarmUp += (juce::int64) scope.count();
        findings.locks += (juce::int64) scope.locks();
        findings.waits += (juce::int64) scope.waits();
        if (scope.waits() > 0)
            noteWait (scope);
        for (int i = 0; i < scope.numLockCallers(); ++i)
            noteLockCaller (scope.lockCaller (i));
    }
    const auto seconds = threadSeconds() - started;

    const auto share = seconds * sampleRate / blockSize;
    raiseTo (findings.worstBlockShare, share);
    if (share > 1.0)
    {
        ++findings.lateBlocks;
        if (findings.blocks.load() >= warmUpBlocks)
            ++findings.lateBlocksAfterWarmUp;
    }

    const auto blocks = ++findings.blocks;
    totalBlockShare += share;
    findings.meanBlockShare = totalBlockShare / (double) blocks;

    juce::int64 nonFinite = 0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                ++nonFinite;
    findings.nonFiniteSamples += nonFinite;
}

void SoakPlayer::noteLockCaller (const void* caller) noexcept
{
    for (auto& slot : findings.lockCallers)
    {
        const void* expected = nullptr;
        if (slot.load() == caller || slot.compare_exchange_strong (expected, caller) || expected == caller)
            return;
    }
}

// Waits are rare enough that the last one's stack stands for all of the block's.
void SoakPlayer::noteWait (const AllocationCounter::Scope& scope) noexcept
{
    Findings::WaitSite seen;
    seen.numFrames = scope.lastWaitStack (seen.frames.data(), (int) seen.frames.size());
    seen.count = (juce::int64) scope.waits();
    const auto caller = (std::uintptr_t) scope.lastWaitCaller();
    seen.inHostCode = caller >= hostCodeBegin && caller < hostCodeEnd;
    if (seen.inHostCode)
        findings.waitsInHostCode += seen.count;

    const auto sites = findings.waitSites.begin();
    const auto used = sites + findings.numWaitSites;
    const auto sameStack = [&] (const Findings::WaitSite& site)
    {
        return site.numFrames == seen.numFrames && site.frames == seen.frames;
    };
    if (const auto site = std::find_if (sites, used, sameStack); site != used)
        site->count += seen.count;
    else if (findings.numWaitSites < Findings::maxWaitSites)
        findings.waitSites[(size_t) findings.numWaitSites++] = seen;
    // Beyond that the waits are still counted, and never suppressed, as their stack is not known.
}
