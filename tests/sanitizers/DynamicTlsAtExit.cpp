// The leak check at exit of a program that loads a module with thread-local state, in the one layout
// that makes the sanitizer runtime misread the module's thread-local block: the block beginning 16
// bytes past a page. The allocator hands out blocks of one size in address order, so taking them until
// the next one lands there puts glibc's allocation for the module exactly there. Without the setting in
// tools/host/SanitizerOptions.cpp, which this program links as the host programs do, the leak checker
// dies at exit and the test fails; with it, the program exits 0 and leaks are still checked.
//   DynamicTlsAtExit path/to/module.so
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    auto* module = dlopen (argv[1], RTLD_NOW);
    if (module == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    using Touch = const void* (*) ();
    const auto touch = reinterpret_cast<Touch> (dlsym (module, "touchThreadLocal"));
    if (touch == nullptr)
        return 2;

    // A one-byte block and the module's block share a size class 32 bytes apart.
    constexpr std::uintptr_t page = 4096, wanted = 16, step = 32;
    std::vector<void*> taken;
    taken.reserve (1 << 16);
    while (taken.size() < taken.capacity())
    {
        taken.push_back (std::malloc (1));
        if (((std::uintptr_t) taken.back() + step) % page == wanted)
            break;
    }

    const auto block = (std::uintptr_t) touch();
    for (auto* p : taken)
        std::free (p);

    if (block % page != wanted)
    {
        std::fprintf (stderr, "the thread-local block began at %#lx, not 16 bytes past a page: the layout this test "
                              "needs was not reached\n", (unsigned long) block);
        return 1;
    }

    std::printf ("thread-local block at %#lx; the leak check at exit follows\n", (unsigned long) block);
    return 0;
}
