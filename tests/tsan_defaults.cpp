// Linked into every test program of a ThreadSanitizer build. Qt's own
// libraries are not instrumented; their internal handshakes (the QtTest
// watchdog's wait condition) show up as false races. Keep this narrow:
// a broad module match would hide races in our own code too.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition\n";
}

extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
