// Linked into the test programs of a ThreadSanitizer build only: the runtime asks for its default options
// before it reads $TSAN_OPTIONS, so the suppressions apply to a test run by hand as well as under ctest.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_options() {
    return "suppressions=" QUOR_TSAN_SUPPRESSIONS;
}
