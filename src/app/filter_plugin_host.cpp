/*
 * Loads the .so files of the plug-in folder, asks each for its exported create function and keeps
 * the resulting plug-in along with its library. A file that fails at one of these steps is skipped
 * without stopping the rest, and a missing folder simply leaves the host empty.
 */
#include "app/filter_plugin_host.hpp"

#include "filter_framework/plugin.hpp"
#include "utils/app_logger.hpp"
#include "utils/dll_lib.hpp"

#include <algorithm>
#include <filesystem>

namespace velmar::vosk {

FilterPluginHost::FilterPluginHost(std::shared_ptr<imgui::ContextWrap> context) : context_(std::move(context)) {
    const std::filesystem::path folder = "plugins/v_filters";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        utils::app_logger()->info("No Filter Plugins Folder {}", folder.string());
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".so") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same plug-in order for the same files.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto library = utils::dll::load_library(std::filesystem::absolute(file));
        if (!library) continue;
        auto create = reinterpret_cast<v_filter::CreateExport>(library->symbol(v_filter::create_export_name));
        if (!create) continue;
        // The exported function returns a callable, and calling that makes the plug-in.
        auto plugin = create()();
        if (!plugin) continue;
        utils::app_logger()->info("Filter Plugin {} Loaded", plugin->name());
        plugins_.push_back(std::move(plugin));
        libraries_.push_back(std::move(library));
    }
}

FilterPluginHost::~FilterPluginHost() {
    // A plug-in's destructor is code inside its library, so unloading the library first would
    // leave that call pointing at unmapped memory.
    plugins_.clear();
    libraries_.clear();
}

std::vector<std::string> FilterPluginHost::plugin_names() const {
    std::vector<std::string> names;
    for (const auto& plugin : plugins_) names.push_back(plugin->name());
    return names;
}

std::shared_ptr<vid::IFltCreator> make_flt_creator(FilterPluginHost&) {
    return std::make_shared<vid::IFltCreator>();
}

}  // namespace velmar::vosk
