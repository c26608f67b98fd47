// The allocation counter's locks and waits: what the audio-thread tests rely on to find a lock or a
// wait, counted for the calling thread only.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/AllocationCounter.h"

namespace
{
// The scope is opened on the test's own thread before the other thread exists, so what it counts
// is this thread's uncontended lock_guard and then the unique_lock taken for the condition wait,
// and nothing the other thread does.
TEST (AudioThreadCounter, CountsLocksAndWaitsOfThisThreadOnly)
{
    std::mutex mutex;
    std::condition_variable condition;
    bool ready = false;

    AllocationCounter::Scope scope;
    {
        const std::lock_guard<std::mutex> uncontended (mutex);
    }
    // A free mutex gives one lock and no wait, and with no wait recorded yet there is no wait
    // caller and lastWaitStack fills no frames.
    EXPECT_EQ (scope.locks(), 1u);
    EXPECT_EQ (scope.waits(), 0u) << "a free mutex is taken without waiting";
    EXPECT_EQ (scope.lastWaitCaller(), nullptr);
    const void* stack[1] {};
    EXPECT_EQ (scope.lastWaitStack (stack, 1), 0);

    std::thread other ([&]
    {
        // Neither this thread's lock nor its sleep counts for the scope's thread.
        const std::lock_guard<std::mutex> held (mutex);
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        ready = true;
        condition.notify_one();
    });
    {
        std::unique_lock<std::mutex> lock (mutex);
        // The predicate keeps the wait going until ready is set, so a wake-up before the other
        // thread has run cannot end it; ready is only read and written with the mutex held.
        condition.wait (lock, [&] { return ready; });
    }
    other.join();

    // The lock_guard and the unique_lock come from two different call sites, which gives two locks
    // from two distinct lock callers.
    EXPECT_EQ (scope.locks(), 2u);
    EXPECT_GE (scope.waits(), 1u) << "the condition wait, and the lock if the other thread held the mutex";
    EXPECT_EQ (scope.numLockCallers(), 2);
}

TEST (AudioThreadCounter, ALockHeldElsewhereCountsAsAWaitAndASleepAsOne)
{
    std::mutex mutex;
    // The test thread takes the mutex before the other thread starts, so that thread's lock_guard
    // must block until heldHere is unlocked below, and its scope sees a contended lock.
    std::unique_lock<std::mutex> heldHere (mutex);
    bool locked = false;

    std::thread blocked ([&]
    {
        AllocationCounter::Scope scope;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            locked = true;
        }
        EXPECT_EQ (scope.locks(), 1u);
        EXPECT_EQ (scope.waits(), 1u);
        EXPECT_EQ (scope.lastWaitCaller(), scope.lockCaller (0)) << "the wait is the lock's, from the same caller";

        const void* stack[AllocationCounter::Scope::maxWaitFrames] {};
        const auto frames = scope.lastWaitStack (stack, AllocationCounter::Scope::maxWaitFrames);
        ASSERT_GE (frames, 2) << "the wait's caller and at least one frame above it";
        EXPECT_EQ (stack[0], scope.lastWaitCaller()) << "the stack begins at the caller";

        // The sleep is counted as a wait of its own, taking the total from 1 to 2.
        std::this_thread::sleep_for (std::chrono::microseconds (10));
        EXPECT_EQ (scope.waits(), 2u);
    });

    // Sleeping 20 ms gives the other thread time to reach its lock_guard and block on it before
    // the mutex is released.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    heldHere.unlock();
    blocked.join();
    EXPECT_TRUE (locked);
}
} // namespace
