#pragma once
// Shared libraries opened on the first call of one of their functions instead of at start: every
// library a process maps costs its start relocations and makes each later symbol look-up (the GL
// driver's among them) slower. The program links entry points of lazy_stubs.inc instead of the
// libraries; their table is filled here.
#include <atomic>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace velmar::lazy {

struct Function {
    int library;  // index into the set's sonames
    const char* name;
};

class LibrarySet {
public:
    // `table` has one slot per function, read by the entry points without a lock.
    LibrarySet(std::string what, std::vector<std::string> sonames, std::span<const Function> functions, void** table);
    LibrarySet(const LibrarySet&) = delete;
    LibrarySet& operator=(const LibrarySet&) = delete;

    // Opens the libraries and binds every function; the first call of any of them does this
    // itself. Throws std::runtime_error "{what} Not Available: {reason}" when one cannot be
    // opened or lacks a function (again on every later try).
    void load();
    bool loaded() const;
    // Runs `hook` once the libraries are loaded: at once when they are, else right after they
    // load, before the call that loads them goes on.
    void when_loaded(void (*hook)());

private:
    std::string open_and_bind();

    std::string what_;
    std::vector<std::string> sonames_;
    std::span<const Function> functions_;
    void** table_;
    mutable std::mutex mutex_;
    std::atomic<bool> loaded_{false};
    std::string failure_;
    std::vector<void (*)()> hooks_;
};

}  // namespace velmar::lazy

// Defines the table and the resolver that the entry points of set `set` use, over its array of
// Function `set##_functions`, and `set##_libraries()` for the set itself; the rest are its sonames.
#define VELMAR_LAZY_LIBRARIES(set, what, ...)                                                                   \
    extern "C" __attribute__((visibility("hidden"))) void* velmar_##set##_table[std::size(set##_functions)] = {}; \
    namespace {                                                                                                 \
    velmar::lazy::LibrarySet& set##_libraries() {                                                               \
        static velmar::lazy::LibrarySet libraries(what, {__VA_ARGS__}, set##_functions, velmar_##set##_table); \
        return libraries;                                                                                       \
    }                                                                                                           \
    }                                                                                                           \
    extern "C" __attribute__((visibility("hidden"))) void velmar_##set##_resolve() { set##_libraries().load(); }
