#pragma once
// The program's plug-in host: loads "plugins/v_filters" beside the program at construction and
// hands every filter plug-in the program's Dear ImGui state. Plug-ins go before their libraries.
#include "video_filters/plugin_manager.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::imgui {
class ContextWrap;
}

namespace velmar::vosk {

class FilterPluginHost {
public:
    // Loads from plugins_dir(), with the Dear ImGui context current now.
    explicit FilterPluginHost(std::shared_ptr<imgui::ContextWrap> context);
    // Loads from `dir` instead.
    FilterPluginHost(std::shared_ptr<imgui::ContextWrap> context, std::string dir);
    ~FilterPluginHost();
    FilterPluginHost(const FilterPluginHost&) = delete;
    FilterPluginHost& operator=(const FilterPluginHost&) = delete;

    // "plugins/v_filters" in the folder of the running program.
    static std::string plugins_dir();

    std::vector<v_filter::FltPlugin*> flt_plugins() { return manager_.flt_plugins(); }
    PluginManager& manager() { return manager_; }

private:
    // Kept so that the context outlives every plug-in that uses it.
    std::shared_ptr<imgui::ContextWrap> context_;
    PluginManager manager_;
};

}  // namespace velmar::vosk
