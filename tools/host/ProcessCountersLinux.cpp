/*
 * Reads Linux counters: getrusage with RUSAGE_THREAD for the calling thread's switches and faults,
 * and /proc/self/statm for resident memory.
 */
#include "ProcessCounters.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace ProcessCounters
{
bool countsThreadSwitches()
{
    return true;
}

bool countsFaultsOfThreadAlone()
{
    return true;
}

ThreadEvents threadEventsSoFar()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    // Minor and major faults are summed into one count.
    return { usage.ru_nvcsw, usage.ru_nivcsw, usage.ru_minflt + usage.ru_majflt };
}

double residentMebibytes()
{
    std::ifstream statm ("/proc/self/statm");
    long totalPages = 0, residentPages = 0;
    // If the file cannot be read, both values stay 0 and the result is 0.
    statm >> totalPages >> residentPages;
    // 25600 resident pages of 4096 bytes give 100 MiB.
    return (double) residentPages * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}
} // namespace ProcessCounters
