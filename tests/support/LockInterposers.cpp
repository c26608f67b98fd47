// Replacements for the pthread and libc functions that lock or wait, which count each call for
// AllocationCounter and then call the real function: the sanitizer's interceptor when this is a
// sanitizer build (which must see every lock), otherwise the C library's own.
//
// The system's pthread headers are kept out of this file on purpose: they declare these functions
// with exception specifications and types that C linkage does not need, so every pointer is void*.
#include <dlfcn.h>

#include "AllocationCounter.h"

namespace
{
enum class Kind { lock, wait };

void* findReal (const char* name, const char* version) noexcept
{
    return version != nullptr ? dlvsym (RTLD_NEXT, name, version) : dlsym (RTLD_NEXT, name);
}
} // namespace

// The real function behind name, found once: the sanitizer's interceptor if there is one, otherwise
// the next definition after this program's. The condition-variable functions come in two versions;
// the current one is GLIBC_2.3.2.
#define WEXLA_REAL(name, version)                                                                 \
    [] {                                                                                          \
        using Function = decltype (&name);                                                        \
        static Function real = nullptr;                                                           \
        auto function = __atomic_load_n (&real, __ATOMIC_ACQUIRE);                               \
        if (function == nullptr)                                                                  \
        {                                                                                         \
            function = __interceptor_##name != nullptr ? __interceptor_##name                     \
                                                       : (Function) findReal (#name, version);    \
            __atomic_store_n (&real, function, __ATOMIC_RELEASE);                                 \
        }                                                                                         \
        return function;                                                                          \
    }()

#define WEXLA_COUNTED(kind, version, name, params, args)                                         \
    extern "C" int __interceptor_##name params __attribute__ ((weak));                            \
    extern "C" int name params                                                                    \
    {                                                                                             \
        if (Kind::kind == Kind::lock)                                                             \
            AllocationCounter::detail::countLock (__builtin_return_address (0));                  \
        else                                                                                      \
            AllocationCounter::detail::countWait (__builtin_return_address (0));                  \
                                                                                                  \
        return WEXLA_REAL (name, version) args;                                                   \
    }

WEXLA_COUNTED (lock, nullptr, pthread_mutex_trylock, (void* m), (m))

// A mutex lock is a lock, and a wait as well when another thread holds the mutex: it is tried first.
extern "C" int __interceptor_pthread_mutex_lock (void* m) __attribute__ ((weak));
extern "C" int pthread_mutex_lock (void* m)
{
    AllocationCounter::detail::countLock (__builtin_return_address (0));

    constexpr int busy = 16; // EBUSY
    const auto tried = WEXLA_REAL (pthread_mutex_trylock, nullptr) (m);
    if (tried != busy)
        return tried == 0 ? 0 : WEXLA_REAL (pthread_mutex_lock, nullptr) (m);

    AllocationCounter::detail::countWait (__builtin_return_address (0));
    return WEXLA_REAL (pthread_mutex_lock, nullptr) (m);
}
WEXLA_COUNTED (lock, nullptr, pthread_mutex_timedlock, (void* m, const void* t), (m, t))
WEXLA_COUNTED (lock, nullptr, pthread_mutex_clocklock, (void* m, int c, const void* t), (m, c, t))
WEXLA_COUNTED (lock, nullptr, pthread_rwlock_rdlock, (void* l), (l))
WEXLA_COUNTED (lock, nullptr, pthread_rwlock_wrlock, (void* l), (l))
WEXLA_COUNTED (lock, nullptr, pthread_rwlock_tryrdlock, (void* l), (l))
WEXLA_COUNTED (lock, nullptr, pthread_rwlock_trywrlock, (void* l), (l))
WEXLA_COUNTED (lock, nullptr, pthread_rwlock_timedrdlock, (void* l, const void* t), (l, t))
WEXLA_COUNTED (lock, nullptr, pthread_rwlock_timedwrlock, (void* l, const void* t), (l, t))
WEXLA_COUNTED (lock, nullptr, pthread_spin_lock, (void* l), (l))
WEXLA_COUNTED (lock, nullptr, pthread_spin_trylock, (void* l), (l))

WEXLA_COUNTED (wait, "GLIBC_2.3.2", pthread_cond_wait, (void* c, void* m), (c, m))
WEXLA_COUNTED (wait, "GLIBC_2.3.2", pthread_cond_timedwait, (void* c, void* m, const void* t), (c, m, t))
WEXLA_COUNTED (wait, nullptr, pthread_cond_clockwait, (void* c, void* m, int k, const void* t), (c, m, k, t))
WEXLA_COUNTED (wait, nullptr, sem_wait, (void* s), (s))
WEXLA_COUNTED (wait, nullptr, sem_timedwait, (void* s, const void* t), (s, t))
WEXLA_COUNTED (wait, nullptr, sem_clockwait, (void* s, int c, const void* t), (s, c, t))
WEXLA_COUNTED (wait, nullptr, nanosleep, (const void* t, void* r), (t, r))
WEXLA_COUNTED (wait, nullptr, clock_nanosleep, (int c, int f, const void* t, void* r), (c, f, t, r))
WEXLA_COUNTED (wait, nullptr, usleep, (unsigned int u), (u))
