#pragma once
// A plug-in library loaded the way the host loads it: "create", the factory, the plug-in.
#include <filesystem>
#include <memory>

#include "filter_framework/flt_plugin.hpp"
#include "utils/process/dll_lib.hpp"

namespace velmar::test {

struct LoadedPlugin {
    std::unique_ptr<utils::dll::IDllLib> library;
    std::unique_ptr<vosk::IPlugin> plugin;

    LoadedPlugin() = default;
    LoadedPlugin(LoadedPlugin&&) = default;
    LoadedPlugin& operator=(LoadedPlugin&&) = default;
    // The plug-in goes before its library.
    ~LoadedPlugin() { plugin.reset(); }

    v_filter::FltPlugin& flt() const;
};

// Fails the test (by exception) when the library does not load or has no "create".
LoadedPlugin load_plugin(const std::filesystem::path& path);

}  // namespace velmar::test
