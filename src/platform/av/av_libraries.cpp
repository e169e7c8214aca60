#include "platform/av/av_libraries.hpp"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
}

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum Library { util, resample, codecs, formats, scale, library_count };

struct Function {
    Library library;
    const char* name;
};

constexpr Function functions[] = {
#define VELMAR_AV_FUNCTION(library, name) {library, #name},
#include "platform/av/av_functions.def"
#undef VELMAR_AV_FUNCTION
};
constexpr std::size_t function_count = sizeof(functions) / sizeof(functions[0]);

std::string soname(Library library) {
    switch (library) {
    case util: return "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
    case resample: return "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR);
    case codecs: return "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
    case formats: return "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
    case scale: return "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR);
    case library_count: break;
    }
    return {};
}

std::mutex mutex;
std::atomic<bool> loaded{false};
std::string failure;
std::vector<void (*)()> hooks;

}  // namespace

// Filled once, read by the entry points of av_stubs.S without a lock.
extern "C" {
__attribute__((visibility("hidden"))) void* velmar_av_table[function_count] = {};
__attribute__((visibility("hidden"))) void velmar_av_resolve() { velmar::av::load_libraries(); }
}

namespace velmar::av {

namespace {

// Under the lock; the handles stay open for the life of the process.
std::string open_and_bind() {
    void* handles[library_count] = {};
    for (int i = 0; i < library_count; ++i) {
        const std::string name = soname(static_cast<Library>(i));
        handles[i] = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* reason = dlerror();
            return reason ? reason : name + ": cannot be opened";
        }
    }
    void* found[function_count] = {};
    for (std::size_t i = 0; i < function_count; ++i) {
        found[i] = dlsym(handles[functions[i].library], functions[i].name);
        if (!found[i]) return soname(functions[i].library) + ": no " + functions[i].name;
    }
    for (std::size_t i = 0; i < function_count; ++i) __atomic_store_n(&velmar_av_table[i], found[i], __ATOMIC_RELEASE);
    return {};
}

}  // namespace

void load_libraries() {
    if (loaded.load(std::memory_order_acquire)) return;
    std::vector<void (*)()> run;
    {
        std::lock_guard lock(mutex);
        if (loaded.load(std::memory_order_relaxed)) return;
        if (failure.empty()) failure = open_and_bind();
        if (!failure.empty()) throw std::runtime_error("Media Libraries Not Available: " + failure);
        loaded.store(true, std::memory_order_release);
        run.swap(hooks);
    }
    for (auto hook : run) hook();
}

bool libraries_loaded() { return loaded.load(std::memory_order_acquire); }

void when_loaded(void (*hook)()) {
    {
        std::lock_guard lock(mutex);
        if (!loaded.load(std::memory_order_relaxed)) {
            hooks.push_back(hook);
            return;
        }
    }
    hook();
}

}  // namespace velmar::av
