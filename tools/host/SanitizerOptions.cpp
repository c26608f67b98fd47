// Sanitizer settings for the programs that load a plug-in's module (wexla-host, its tests, the soak),
// compiled into each of them; a plain build compiles nothing here.
//
// intercept_tls_get_addr=0: a module loaded with dlopen keeps its thread-local variables in blocks
// that glibc allocates on first use in each thread (the framework's VST3 layer has one, a bool, that
// every instance's constructor sets). This compiler's sanitizer runtime guesses such a block's bounds
// from a header that glibc stopped writing in 2.25; whenever the block happens to begin 16 bytes past
// a page, it reads the allocator's own chunk header as that header, and the leak check at exit then
// scans a range that does not exist and dies ("Tracer caught signal 11"). Which run meets it depends
// only on where the allocator puts that block (tests/sanitizers/DynamicTlsAtExit.cpp forces it).
// Leaks are still checked in full without the interception: glibc allocates those blocks from the
// dynamic loader, whose allocations the leak checker treats as reachable and scans.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
 #endif
 #if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_options() { return "intercept_tls_get_addr=0"; }
 #endif
#endif
