#pragma once

#include <cstddef>

// Counts what the current thread does while a Scope is alive that audio-thread code must never do:
// heap allocations (through a replaced global operator new and malloc family, or the sanitizer's
// allocator hooks in a sanitizer build), mutex locks, and waits (condition variables, semaphores,
// sleeps), through interposed pthread and libc functions (LockInterposers.cpp). Used to prove that
// audio-thread code allocates, locks and waits for nothing.
namespace AllocationCounter
{
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    // Allocations made on this thread since the scope began.
    size_t count() const noexcept;

    // Locks of mutexes, read-write locks and spin locks (tried or taken) on this thread since the
    // scope began.
    size_t locks() const noexcept;

    // Waits on condition variables and semaphores, and sleeps, on this thread since the scope began.
    size_t waits() const noexcept;

    // Where the most recent locks since the scope began were called from (return addresses), up to
    // maxCallers of them, oldest first; for a report that names the caller.
    static constexpr int maxCallers = 8;
    int numLockCallers() const noexcept;
    const void* lockCaller (int index) const noexcept;

    // Where the most recent wait since the scope began was called from, or nullptr if none was.
    const void* lastWaitCaller() const noexcept;

    // The return addresses of the most recent wait's stack, innermost first, starting at its caller:
    // which lock a wait was on is known only from the frames above the lock's own wrapper. Copies up
    // to maxFrames of them into frames and returns how many; 0 if there was no wait.
    static constexpr int maxWaitFrames = 8;
    int lastWaitStack (const void** frames, int maxFrames) const noexcept;

private:
    size_t startAllocations, startLocks, startWaits;
    size_t startCallers;
    bool wasCounting;
};

// Called by the interposed functions.
namespace detail
{
void countLock (const void* caller) noexcept;
void countWait (const void* caller) noexcept;
} // namespace detail
} // namespace AllocationCounter
