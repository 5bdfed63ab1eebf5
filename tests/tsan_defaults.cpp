// Linked into every test program of a ThreadSanitizer build. Qt's own
// libraries are not instrumented; their internal handshakes (the QtTest
// watchdog's wait condition) show up as false races.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:libQt6Core.so\n"
           "race:libQt6Test.so\n"
           "race:QWaitCondition\n";
}

extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
