/*
 * Loads the shared libraries of one folder, asks each for a plug-in through its exported create
 * function, and hands out the plug-ins by name. Library and plug-in are kept as pairs in load
 * order, and the look-ups and the teardown walk that one list. A load destroys the old plug-ins,
 * closes their libraries, scans the folder and then gives the filter plug-ins the host's Dear
 * ImGui state. After unload the pairs remain with an empty plug-in, which the look-ups skip, until
 * unload_dlls clears the list.
 */
#include "video_filters/plugin_manager.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"
#include "video_filters/plugin_logger.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <system_error>

namespace velmar::vosk {

namespace fs = std::filesystem;

namespace {

// The shared-library extension of this platform, matched exactly (no case folding).
constexpr std::string_view plugin_library_extension = ".so";

}  // namespace

// Dear ImGui keeps its context and allocators in globals, and a library linked with its own copy
// has its own globals, so the host's values are read here to be passed across.
ImGuiShare current_imgui_share() {
    ImGuiShare share;
    share.context = ImGui::GetCurrentContext();
    ImGui::GetAllocatorFunctions(&share.alloc_func, &share.free_func, &share.user_data);
    return share;
}

PluginManager::PluginManager(std::string_view dir) : dir_(dir) {}

PluginManager::~PluginManager() { unload_dlls(); }

void PluginManager::load_plugins(const ImGuiShare& share) {
    if (!utils::exists_or_throw(dir_)) {
        utils::app_logger()->info("Plugins Dir {} Does not exists", dir_);
        return;
    }
    // Plug-ins go before libraries, because their destructors are code inside those libraries.
    // Pointers from earlier flt_plugins or find_plugin calls dangle from here on.
    release_plugins();
    unload_dlls();
    utils::app_logger()->info("Load Video Filters from {}", dir_);
    load_dir(dir_);
    for (const auto& name : plugin_names()) {
        // The cast gives null for a plug-in of another kind, which stays loaded and listed but
        // receives no Dear ImGui state.
        if (auto* flt = dynamic_cast<v_filter::FltPlugin*>(find_plugin(name))) {
            flt->set_imgui_context(share.context);
            flt->set_imgui_allocators(share.alloc_func, share.free_func, share.user_data);
        }
    }
    // Set even when the folder held no plug-in: it tells that a load finished, not that something
    // was found.
    loaded_ = true;
}

// The entries stay in the list with their libraries, so library code remains mapped for objects
// the plug-ins made earlier.
void PluginManager::unload() {
    release_plugins();
    loaded_ = false;
}

std::vector<v_filter::FltPlugin*> PluginManager::flt_plugins() {
    std::vector<v_filter::FltPlugin*> found;
    for (const auto& name : plugin_names()) {
        if (auto* flt = dynamic_cast<v_filter::FltPlugin*>(find_plugin(name))) found.push_back(flt);
    }
    return found;
}

std::vector<std::string> PluginManager::plugin_names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) {
        if (entry.plugin) names.push_back(entry.plugin->name());
    }
    return names;
}

// Never returns null, so a null cast result in the callers can only mean a plug-in of another
// kind.
IPlugin* PluginManager::find_plugin(std::string_view name) const {
    for (const auto& entry : entries_) {
        if (entry.plugin && entry.plugin->name() == name) return entry.plugin.get();
    }
    const auto message = fmt::format("Plugin {} not found", name);
    get_plugin_logger()->error(message);
    throw std::invalid_argument(message);
}

std::vector<std::string> PluginManager::load_dir(const fs::path& folder) {
    std::vector<std::string> added;
    if (!utils::exists_or_throw(folder)) {
        get_plugin_logger()->info("No Dir {}", folder.string());
        return added;
    }
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) throw fs::filesystem_error("directory_iterator::directory_iterator", folder, error);
    while (it != fs::directory_iterator()) {
        const fs::path path = it->path();
        if (is_dll(path)) {
            if (auto name = load_dll(path)) added.push_back(std::move(*name));
        }
        it.increment(error);
        // A failed increment leaves the iterator at the end, so without this check the loop would
        // stop as if the folder had been read completely.
        if (error) throw fs::filesystem_error("directory_iterator::operator++", folder, error);
    }
    return added;
}

std::optional<std::string> PluginManager::load_dll(const fs::path& path) {
    // Repeats the test of load_dir because this method is public and can be called with any path.
    if (!is_dll(path)) {
        get_plugin_logger()->info("No DLL {}", path.string());
        return std::nullopt;
    }
    auto library = utils::dll::load_library(path);
    if (!library) return std::nullopt;
    void* create = library->symbol(v_filter::create_export_name);
    if (!create) return std::nullopt;  // the library is unloaded as it goes out of scope

    // Two steps: the export returns a factory, and calling the factory makes the plug-in. A null
    // wrapper and a null result are both handled as no plug-in below.
    const v_filter::PluginFactory factory = reinterpret_cast<v_filter::CreateExport>(create)();
    auto make = library->_get_fn<std::unique_ptr<IPlugin>>(reinterpret_cast<void*>(factory));
    std::unique_ptr<IPlugin> plugin = make ? make() : nullptr;
    if (!plugin) {
        // Such a library offers nothing to use; the others still load.
        get_plugin_logger()->warn("No Plugin from {}", path.string());
        return std::nullopt;
    }

    // Taken before the plug-in moves into the entry, as the local pointer is empty afterwards.
    std::string name = plugin->name();
    get_plugin_logger()->info("Added Dll {}", path.string());
    get_plugin_logger()->info("Added Plugin {}", name);
    entries_.push_back(PluginEntry{std::move(library), std::move(plugin)});
    return name;
}

bool PluginManager::is_dll(const fs::path& path) {
    // Looks at the last extension of the name only: "crop.so" passes, while "crop.so.1" has the
    // extension ".1" and "crop.SO" differs in case, so both are skipped.
    return path.extension().native() == plugin_library_extension;
}

void PluginManager::release_plugins() {
    for (auto& entry : entries_) {
        if (!entry.plugin) continue;
        get_plugin_logger()->info("Unload Plugin {}", entry.plugin->name());
        entry.plugin.reset();
    }
}

void PluginManager::unload_dlls() {
    get_plugin_logger()->info("Unload all Dlls");
    // In load order, each entry's plug-in (if still there) before its library.
    for (auto& entry : entries_) {
        // Resetting an empty pointer does nothing, so this works after release_plugins as well as
        // alone, as in the destructor.
        entry.plugin.reset();
        entry.library.reset();
    }
    entries_.clear();
}

}  // namespace velmar::vosk
