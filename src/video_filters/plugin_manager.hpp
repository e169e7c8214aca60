#pragma once
// Loads the plug-in libraries of one folder and keeps each library with the plug-in it made.
#include "filter_framework/flt_plugin.hpp"
#include "utils/process/dll_lib.hpp"

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

// What every filter plug-in is handed so that its Dear ImGui calls use the host's state.
struct ImGuiShare {
    ImGuiContext* context = nullptr;
    ImGuiMemAllocFunc alloc_func = nullptr;
    ImGuiMemFreeFunc free_func = nullptr;
    void* user_data = nullptr;
};

// The current Dear ImGui context and allocator functions of this program.
ImGuiShare current_imgui_share();

// Member order matters: the plug-in is destroyed before the library that holds its code.
struct PluginEntry {
    std::unique_ptr<utils::dll::IDllLib> library;
    std::unique_ptr<IPlugin> plugin;
};

class PluginManager {
public:
    explicit PluginManager(std::string_view dir);
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // Drops what was loaded and loads `dir` anew; a missing folder is logged and changes nothing.
    // Other file-system errors are thrown.
    void load_plugins(const ImGuiShare& share);
    // Destroys the plug-ins; the libraries stay loaded until unload_dlls.
    void unload();
    bool loaded() const { return loaded_; }

    // The filter plug-ins, one per name of plugin_names (a repeated name finds its first plug-in).
    std::vector<v_filter::FltPlugin*> flt_plugins();
    std::vector<std::string> plugin_names() const;
    // Exact match, first in load order; throws std::invalid_argument "Plugin {} not found".
    IPlugin* find_plugin(std::string_view name) const;

    // The names of the plug-ins added from `folder` (one level only), in load order.
    std::vector<std::string> load_dir(const std::filesystem::path& folder);
    // The added plug-in's name, or none when the file is skipped.
    std::optional<std::string> load_dll(const std::filesystem::path& path);
    static bool is_dll(const std::filesystem::path& path);

    void release_plugins();
    void unload_dlls();

private:
    std::string dir_;
    std::vector<PluginEntry> entries_;
    bool loaded_ = false;
};

}  // namespace velmar::vosk
