// The JVM keeps what it allocates until the process ends and is never shut
// down (it could not be started again), so LeakSanitizer would report its
// memory at exit. Only allocations made with the JVM or its libraries on the
// stack are let through.
#if defined(__SANITIZE_ADDRESS__)
#define KELVORA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVORA_LSAN 1
#endif
#endif

#ifdef KELVORA_LSAN
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libnio.so\nleak:libnet.so\nleak:libzip.so\n";
}
#endif
