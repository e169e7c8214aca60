/*
 * Ties the lifetime of the filter plug-ins to one object: they are loaded during construction and
 * unloaded in the destructor.
 */
#include "video_filters/filter_plugin_host.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"

#include <filesystem>

namespace velmar::vosk {

FilterPluginHost::FilterPluginHost(std::shared_ptr<imgui::ContextWrap> context)
    : FilterPluginHost(std::move(context), plugins_dir()) {}

FilterPluginHost::FilterPluginHost(std::shared_ptr<imgui::ContextWrap> context, std::string dir)
    : context_(std::move(context)), manager_(dir) {
    manager_.load_plugins(current_imgui_share());
}

// The body runs before the members are destroyed, so the plug-ins are unloaded while manager_ and
// context_ still exist.
FilterPluginHost::~FilterPluginHost() { manager_.unload(); }

std::string FilterPluginHost::plugins_dir() {
    auto dir = (std::filesystem::path(utils::executable_dir()) / "plugins/v_filters").string();
    utils::app_logger()->info("Plugins Path {}", dir);
    return dir;
}

}  // namespace velmar::vosk
