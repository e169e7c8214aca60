/*
 * Wraps dlopen, dlsym and dlclose: load_library hands a non-null handle to a DllLib, which owns it
 * and closes it when destroyed.
 */
#include "utils/process/dll_lib.hpp"

#include "utils/files/fs_status.hpp"
#include "utils/logging/utilities_logger.hpp"

#include <dlfcn.h>

namespace velmar::utils::dll {

namespace {

std::string last_dl_error() {
    // dlerror clears the message as it returns it, so it is called once and may give null.
    const char* text = ::dlerror();
    return text ? std::string(text) : std::string("unknown error");
}

}  // namespace

DllLib::DllLib(void* handle, std::filesystem::path path)
    : handle_(handle), path_(std::move(path)), name_(path_.string()) {}

DllLib::~DllLib() { ::dlclose(handle_); }

void* DllLib::symbol(const char* symbol_name) {
    ::dlerror();
    // The error state was cleared just before, so a message logged below belongs to this lookup
    // and not to an earlier call.
    void* address = ::dlsym(handle_, symbol_name);
    if (!address) logger()->error("DLL Error {}", last_dl_error());
    return address;
}

std::unique_ptr<IDllLib> load_library(const std::filesystem::path& path) {
    if (!exists_or_throw(path)) return nullptr;
    // A bare file name would make the loader search the system's library folders instead.
    const auto load_path = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps the library's symbols out of later loads.
    void* handle = ::dlopen(load_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        logger()->error("DLL Error {}", last_dl_error());
        return nullptr;
    }
    return std::make_unique<DllLib>(handle, path);
}

}  // namespace velmar::utils::dll
