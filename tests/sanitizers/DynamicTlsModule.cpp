// A module with one thread-local bool, like the plug-in's: loaded with dlopen, it lives in a block
// that glibc allocates in each thread that first touches it.
namespace
{
thread_local bool touched = false;
}

extern "C" __attribute__ ((visibility ("default"))) const void* touchThreadLocal()
{
    touched = true;
    return &touched;
}
