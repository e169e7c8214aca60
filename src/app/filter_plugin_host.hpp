#pragma once
// Loads the video-filter plug-ins of "plugins/v_filters" (relative to the working folder) and
// keeps them; the plug-ins go before their libraries are unloaded.
#include "video_filters/flt_creator.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::imgui {
class ContextWrap;
}
namespace velmar::utils::dll {
class IDllLib;
}
namespace velmar::vosk {
class IPlugin;
}

namespace velmar::vosk {

class FilterPluginHost {
public:
    explicit FilterPluginHost(std::shared_ptr<imgui::ContextWrap> context);
    ~FilterPluginHost();
    FilterPluginHost(const FilterPluginHost&) = delete;
    FilterPluginHost& operator=(const FilterPluginHost&) = delete;

    std::vector<std::string> plugin_names() const;

private:
    std::shared_ptr<imgui::ContextWrap> context_;
    std::vector<std::unique_ptr<utils::dll::IDllLib>> libraries_;
    std::vector<std::unique_ptr<IPlugin>> plugins_;
};

// The host's filter maker; the filters themselves land with the filter host's own work.
std::shared_ptr<vid::IFltCreator> make_flt_creator(FilterPluginHost& host);

}  // namespace velmar::vosk
