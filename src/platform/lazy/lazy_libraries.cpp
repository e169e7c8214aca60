/*
 * Opens a set of libraries on the first load and fills the table of function pointers. Success and
 * failure are both remembered, so the opening is tried once; hooks wait in a list until it
 * succeeds.
 */
#include "platform/lazy/lazy_libraries.hpp"

#include <dlfcn.h>

#include <stdexcept>

namespace velmar::lazy {

LibrarySet::LibrarySet(std::string what, std::vector<std::string> sonames, std::span<const Function> functions,
                       void** table)
    : what_(std::move(what)), sonames_(std::move(sonames)), functions_(functions), table_(table) {}

// Under the lock; the handles stay open for the life of the process.
std::string LibrarySet::open_and_bind() {
    std::vector<void*> handles(sonames_.size());
    for (std::size_t i = 0; i < sonames_.size(); ++i) {
        handles[i] = dlopen(sonames_[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* reason = dlerror();
            return reason ? reason : sonames_[i] + ": cannot be opened";
        }
    }
    std::vector<void*> found(functions_.size());
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        const Function& f = functions_[i];
        found[i] = dlsym(handles[f.library], f.name);
        if (!found[i]) return sonames_[f.library] + ": no " + f.name;
    }
    // Nothing is stored until every symbol was found, so a failed load leaves the table untouched.
    for (std::size_t i = 0; i < found.size(); ++i) __atomic_store_n(&table_[i], found[i], __ATOMIC_RELEASE);
    return {};
}

void LibrarySet::load() {
    if (loaded()) return;
    std::vector<void (*)()> run;
    {
        std::lock_guard lock(mutex_);
        if (loaded_.load(std::memory_order_relaxed)) return;
        // A remembered failure is thrown again without opening anything.
        if (failure_.empty()) failure_ = open_and_bind();
        if (!failure_.empty()) throw std::runtime_error(what_ + " Not Available: " + failure_);
        loaded_.store(true, std::memory_order_release);
        run.swap(hooks_);
    }
    // Run after the lock is released, so a hook may itself call load or when_loaded.
    for (auto hook : run) hook();
}

bool LibrarySet::loaded() const { return loaded_.load(std::memory_order_acquire); }

void LibrarySet::when_loaded(void (*hook)()) {
    {
        std::lock_guard lock(mutex_);
        // Checked under the lock load takes its hooks with: a hook is either queued in time or run
        // here.
        if (!loaded_.load(std::memory_order_relaxed)) {
            hooks_.push_back(hook);
            return;
        }
    }
    hook();
}

}  // namespace velmar::lazy
