#pragma once

// What the operating system counts for the bench: resident memory, and the events of the calling
// thread. Linux (ProcessCountersLinux.cpp) counts a thread's switches and faults; Windows
// (ProcessCountersWindows.cpp) counts no switches of a thread, and its page faults only for the
// whole process.
namespace ProcessCounters
{
struct ThreadEvents
{
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;
    long pageFaults = 0;
};

// Whether threadEventsSoFar counts a thread's switches; where it does not, they stay 0.
bool countsThreadSwitches();

// Whether its page faults are the thread's own, or the whole process's.
bool countsFaultsOfThreadAlone();

ThreadEvents threadEventsSoFar();

// The process's resident memory (Windows: its working set) now.
double residentMebibytes();
} // namespace ProcessCounters
