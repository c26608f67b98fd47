// Measures what one more instance costs inside a process: the time to create and prepare a
// processor, and the resident memory it adds. The first instance also pays for what a process
// shares (framework singletons, tables built once), so it is reported on its own. Besides the wall
// time, the calling thread's CPU time is given, which other programs on a busy machine disturb less,
// and the whole process's CPU time, which includes work handed to other threads.
//
//   taskset -c 1 wexla_instance_measure [instances] [rate] [block]
//   (defaults 10 instances, 48000 Hz, 256 samples)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <juce_events/juce_events.h>

#include "plugin/WexlaProcessor.h"

using namespace wexla;

namespace
{
// Resident pages of the process, from /proc/self/statm, in bytes.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (auto* file = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (file);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

double cpuMilliseconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec * 1e3 + (double) t.tv_nsec * 1e-6;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const auto count = argc > 1 ? std::max (2, std::atoi (argv[1])) : 10;
    const auto rate = argc > 2 ? std::atof (argv[2]) : 48000.0;
    const auto block = argc > 3 ? std::max (1, std::atoi (argv[3])) : 256;

    juce::ScopedJuceInitialiser_GUI framework;
    std::vector<std::unique_ptr<WexlaProcessor>> instances;
    std::vector<double> milliseconds, threadMilliseconds, residentGrowth;
    const auto processCpuBefore = cpuMilliseconds (CLOCK_PROCESS_CPUTIME_ID);

    for (int i = 0; i < count; ++i)
    {
        const auto residentBefore = residentBytes();
        const auto threadStart = cpuMilliseconds (CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();

        auto processor = std::make_unique<WexlaProcessor>();
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);

        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back (std::chrono::duration<double, std::milli> (end - start).count());
        threadMilliseconds.push_back (cpuMilliseconds (CLOCK_THREAD_CPUTIME_ID) - threadStart);
        residentGrowth.push_back (residentBytes() - residentBefore);
        instances.push_back (std::move (processor));
    }

    // Lets work that instances hand to other threads (the room's response) finish, then counts
    // what the whole set holds and used.
    juce::Thread::sleep (500);
    const auto processCpu = cpuMilliseconds (CLOCK_PROCESS_CPUTIME_ID) - processCpuBefore;

    const auto later = [] (const std::vector<double>& values) { return std::vector<double> (values.begin() + 1, values.end()); };
    double laterBytes = 0;
    for (const auto bytes : later (residentGrowth))
        laterBytes += bytes;

    std::printf ("%d instances at %.0f Hz, %d-sample blocks\n", count, rate, block);
    std::printf ("first instance:           %8.2f ms wall, %8.2f ms CPU, %7.2f MB resident\n",
                 milliseconds[0], threadMilliseconds[0], residentGrowth[0] / 1048576.0);
    std::printf ("further (median / mean):  %8.2f ms wall, %8.2f ms CPU, %7.2f MB resident each\n",
                 median (later (milliseconds)), median (later (threadMilliseconds)), laterBytes / (double) (count - 1) / 1048576.0);
    std::printf ("process CPU, all threads: %8.2f ms per instance\n", processCpu / (double) count);
    std::printf ("process resident after settling: %.2f MB\n", residentBytes() / 1048576.0);
    return 0;
}
