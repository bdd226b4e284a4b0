// Built into the test programs of the ThreadSanitizer build only.
//
// Qt is not built with ThreadSanitizer: its own threads (the thread pool
// behind a widget's context menu, for one) synchronise through atomics the
// sanitizer cannot see, so the allocations and copies they make through the
// sanitizer's interceptors look like races. Those interceptors are left
// alone when Qt calls them; every access our own code makes is still checked.
// The allocator returns null for the test that asks for an impossible size.

extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1:allocator_may_return_null=1";
}
