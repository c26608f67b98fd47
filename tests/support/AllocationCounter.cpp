/*
 * Counts, for the current thread, the heap allocations, locks and waits made while a Scope is
 * alive. The thread-local counters only ever grow: a Scope takes their values when it is made and
 * reports differences, and restores the counting flag it found when it ends, so nested scopes each
 * see their own share. A sanitizer build counts through its allocator's hooks; otherwise the
 * malloc family and the global operator new and delete are replaced here, with new going through
 * the replaced malloc so that each allocation is counted once. The interposed pthread and libc
 * functions call countLock and countWait, which keep the last maxCallers lock callers in a ring
 * and the stack of the latest wait.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <execinfo.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define WEXLA_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define WEXLA_SANITIZER_ALLOCATOR 1
 #endif
#endif

namespace
{
// True only while some Scope is alive on this thread; every counting function checks it, so work
// outside any scope is not counted.
thread_local bool counting = false;
// Never reset: a Scope subtracts the value it saw at its start.
thread_local size_t allocations = 0;
thread_local size_t lockCount = 0;
thread_local size_t waitCount = 0;
// A ring written at callerCount % maxCallers; after 10 counted locks it holds the 3rd to the 10th,
// the 10th in slot 9 % 8 = 1.
thread_local const void* lockCallers[AllocationCounter::Scope::maxCallers] {};
thread_local size_t callerCount = 0;
thread_local const void* waitCaller = nullptr;
// Only the most recent wait's stack, overwritten by each counted wait.
thread_local const void* waitStack[AllocationCounter::Scope::maxWaitFrames] {};
thread_local int waitStackSize = 0;

// The first backtrace() loads the unwinder, which allocates; done here, before any scope counts.
const bool unwinderLoaded = []
{
    void* frames[2];
    return backtrace (frames, 2) >= 0;
}();

void countOne() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if WEXLA_SANITIZER_ALLOCATOR

// A sanitizer owns malloc and operator new and must keep them; it calls these hooks for every
// allocation its allocator makes, whichever function asked for it.
#include <sanitizer/allocator_interface.h>

namespace
{
// Releases are not counted, so the release hook does nothing.
void onAllocation (const volatile void*, size_t) { countOne(); }
void onRelease (const volatile void*) {}

// The result is kept only so that the hooks are installed during static initialisation, before any
// Scope exists.
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease) != 0;
} // namespace

#else

// The C library's own allocator, under its internal names (glibc), so that the malloc family can be
// replaced here too: JUCE's buffers allocate with malloc, not with operator new.
extern "C"
{
// The replaced functions forward to these, not to malloc, which would call the replacement again.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
// A zero size asks for 1 byte, so that new still returns a distinct non-null pointer.
void* allocate (size_t size)
{
    // Counted by malloc below.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 rounds to (40
    // + 31) / 32 * 32 = 64; a zero size asks for one alignment.
    const auto rounded = (size + align - 1) / align * align;
    if (auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    countOne();
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size)
{
    countOne();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size)
{
    // Counted even when p is null or the block shrinks.
    countOne();
    return __libc_realloc (p, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    countOne();
    // memalign takes any size, so the multiple-of-alignment rule is not enforced here.
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    countOne();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    countOne();
    *result = __libc_memalign (alignment, size);
    // 0 on success, otherwise the error number, as posix_memalign reports it.
    return *result != nullptr ? 0 : 12; // ENOMEM
}
}

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn bad_alloc into nullptr.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// free is not replaced, so every block from the functions above, aligned or not, is released by
// the C library's free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { std::free (p); }

#endif

namespace AllocationCounter
{
// wasCounting keeps the outer scope's state, so that a nested scope's end does not stop the outer
// scope counting.
Scope::Scope() noexcept
    : startAllocations (allocations), startLocks (lockCount), startWaits (waitCount), startCallers (callerCount),
      wasCounting (counting)
{
    counting = true;
}

Scope::~Scope() { counting = wasCounting; }
size_t Scope::count() const noexcept { return allocations - startAllocations; }
size_t Scope::locks() const noexcept { return lockCount - startLocks; }
size_t Scope::waits() const noexcept { return waitCount - startWaits; }

// The thread keeps its last wait caller across scopes; it is reported only if a wait was counted
// since this scope began.
const void* Scope::lastWaitCaller() const noexcept { return waits() > 0 ? waitCaller : nullptr; }

int Scope::lastWaitStack (const void** frames, int maxFrames) const noexcept
{
    if (waits() == 0)
        return 0;

    const auto n = std::min (waitStackSize, maxFrames);
    std::copy (waitStack, waitStack + n, frames);
    return n;
}

int Scope::numLockCallers() const noexcept
{
    // Capped at the ring's size: 3 locks give 3, 12 give 8.
    const auto seen = callerCount - startCallers;
    return seen < (size_t) maxCallers ? (int) seen : maxCallers;
}

const void* Scope::lockCaller (int index) const noexcept
{
    const auto n = numLockCallers();
    if (index < 0 || index >= n)
        return nullptr;

    // The oldest kept lock is number callerCount - n: with 12 locks, index 0 reads slot 4 % 8 = 4
    // and index 7 reads slot 11 % 8 = 3.
    return lockCallers[(callerCount - (size_t) n + (size_t) index) % maxCallers];
}

namespace detail
{
void countLock (const void* caller) noexcept
{
    if (! counting)
        return;

    ++lockCount;
    lockCallers[callerCount % Scope::maxCallers] = caller;
    ++callerCount;
}

void countWait (const void* caller) noexcept
{
    if (! counting)
        return;

    ++waitCount;
    waitCaller = caller;

    // The unwinder's frames begin inside this function and the interposer; the stack kept begins at
    // the caller the interposer named.
    constexpr int skippedAtMost = 4;
    void* frames[Scope::maxWaitFrames + skippedAtMost];
    // Up to skippedAtMost more frames than are kept, so that the frames to skip still leave
    // maxWaitFrames.
    const auto n = backtrace (frames, Scope::maxWaitFrames + skippedAtMost);
    auto first = 0;
    // Only the first skippedAtMost frames are searched for the caller; if it is not among them the
    // stack is kept from frame 0.
    while (first < n && first < skippedAtMost && frames[first] != caller)
        ++first;
    if (first == n || frames[first] != caller)
        first = 0;

    // Capped at maxWaitFrames.
    waitStackSize = std::min (n - first, (int) Scope::maxWaitFrames);
    for (int i = 0; i < waitStackSize; ++i)
        waitStack[i] = frames[first + i];
}
} // namespace detail
} // namespace AllocationCounter
