#pragma once
// A shared library loaded at run time (the video-filter plug-ins), kept loaded for the object's life.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace velmar::utils::dll {

class IDllLib {
public:
    virtual ~IDllLib() = default;
    virtual std::filesystem::path path() const = 0;
    virtual std::string name() const = 0;
    // The address of `symbol_name`, or null after logging "DLL Error {}".
    virtual void* symbol(const char* symbol_name) = 0;

    // Wraps a symbol address as a callable of the given signature; empty for a null address.
    // The callable must not outlive the library.
    template <typename R, typename... Args>
    std::function<R(Args...)> _get_fn(void* address) const {
        if (!address) return {};
        return reinterpret_cast<R (*)(Args...)>(address);
    }
};

class DllLib final : public IDllLib {
public:
    DllLib(void* handle, std::filesystem::path path);
    ~DllLib() override;
    DllLib(const DllLib&) = delete;
    DllLib& operator=(const DllLib&) = delete;

    std::filesystem::path path() const override { return path_; }
    std::string name() const override { return name_; }
    void* symbol(const char* symbol_name) override;

private:
    void* handle_;
    std::filesystem::path path_;
    std::string name_;
};

// Loads the library at `path`: null when the path does not exist (silently) or when the loader
// refuses it (logged as "DLL Error {}" on the "utilities" logger). Throws "exists" on status errors.
std::unique_ptr<IDllLib> load_library(const std::filesystem::path& path);

}  // namespace velmar::utils::dll
