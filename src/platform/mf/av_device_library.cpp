/*
 * Loads libavdevice at run time and offers its input-source listing, so the program can run
 * without that library. The constructor finds the functions or records an error; av_device_library
 * makes the one shared instance and logs a failure once.
 */
#include "platform/mf/av_device_library.hpp"

#include "utils/logging/module_logger_names.hpp"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavdevice/version_major.h>
}

#include <dlfcn.h>

#include <type_traits>

namespace velmar::mf {

namespace {

template <class Fn>
Fn library_function(void* handle, const char* name, std::string& error) {
    void* found = dlsym(handle, name);
    // Only the first missing name is kept, as the caller looks up all functions before checking.
    if (!found && error.empty()) error = std::string("no ") + name + " in the library";
    return reinterpret_cast<Fn>(found);
}

}  // namespace

AvDeviceLibrary::AvDeviceLibrary(const std::string& soname) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error_ = reason ? reason : soname + ": cannot be opened";
        return;
    }
    auto register_all = library_function<void (*)()>(handle, "avdevice_register_all", error_);
    auto list = library_function<ListFn>(handle, "avdevice_list_input_sources", error_);
    auto free_list = library_function<FreeFn>(handle, "avdevice_free_list_devices", error_);
    if (!register_all || !list || !free_list) {
        error_ = soname + ": " + error_;
        dlclose(handle);
        return;
    }
    // Called before the pointers are stored, so the devices are registered before a listing can
    // run.
    register_all();
    free_list_devices_ = free_list;
    list_input_sources_ = list;
}

// dlsym returns untyped pointers, so the types are compared with the headers here. decltype does
// not evaluate its operand and adds no link to the library.
static_assert(std::is_same_v<decltype(&avdevice_list_input_sources), AvDeviceLibrary::ListFn>);
static_assert(std::is_same_v<decltype(&avdevice_free_list_devices), AvDeviceLibrary::FreeFn>);

int AvDeviceLibrary::list_input_sources(const AVInputFormat* format, AVDeviceInfoList** list) const {
    // `list` is left untouched in this case.
    if (!loaded()) return AVERROR(ENOSYS);
    return list_input_sources_(format, nullptr, nullptr, list);
}

void AvDeviceLibrary::free_list_devices(AVDeviceInfoList** list) const {
    if (loaded()) free_list_devices_(list);
}

// The major version comes from the headers compiled against, whose structures the listing uses.
std::string av_device_soname() { return "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR); }

const AvDeviceLibrary& av_device_library() {
    static const AvDeviceLibrary library(av_device_soname());
    static const bool reported = [] {
        if (!library.loaded())
            utils::module_logger(utils::module_loggers::media)
                ->error("Capture Devices Not Available: {}", library.error());
        return true;
    }();
    (void)reported;
    return library;
}

}  // namespace velmar::mf
