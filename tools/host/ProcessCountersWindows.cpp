/*
 * Reads Windows counters through GetProcessMemoryInfo for the current process: the working set as
 * resident memory and the process-wide page fault count. Thread switch counts are always returned
 * as 0.
 */
#include "ProcessCounters.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

namespace ProcessCounters
{
namespace
{
PROCESS_MEMORY_COUNTERS memoryCounters()
{
    PROCESS_MEMORY_COUNTERS counters {};
    // cb must hold the structure's size before the call.
    counters.cb = sizeof (counters);
    // If the call fails, the zero-initialised counters are returned, giving 0 faults and 0 MiB.
    GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters));
    return counters;
}
} // namespace

bool countsThreadSwitches()
{
    return false;
}

bool countsFaultsOfThreadAlone()
{
    return false;
}

ThreadEvents threadEventsSoFar()
{
    return { 0, 0, (long) memoryCounters().PageFaultCount };
}

double residentMebibytes()
{
    return (double) memoryCounters().WorkingSetSize / (1024.0 * 1024.0);
}
} // namespace ProcessCounters
