// Linked into the ThreadSanitizer test executables only: how TSan reports, and what it leaves out
// (tests/support/tsan.supp says why for each entry).
extern "C" const char* __tsan_default_options() {
    return "second_deadlock_stack=1 history_size=4 suppressions=" VELMAR_TSAN_SUPPRESSIONS;
}
