#pragma once
// Makes plug-in objects by filter name, the name of the plug-in's panel ("Crop Filter").
#include "filter_framework/filter_exec_ui.hpp"
#include "filter_framework/filter_json.hpp"
#include "video_filters/video_filter.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace velmar::vosk {
class FilterPluginHost;
}

namespace velmar::vosk::vid {

// Names match exactly; a name no loaded plug-in's panel has throws std::runtime_error
// "Pluing Flt not available " after logging the name.
class IFltCreator {
public:
    virtual ~IFltCreator() = default;
    // One new panel per filter plug-in, in the host's order.
    virtual std::vector<std::unique_ptr<v_filter::IFilterExecUI>> exec_uis() = 0;
    // A new chain element of that name, enabled.
    virtual std::unique_ptr<TVideoFilter> filter(std::string_view name) = 0;
    virtual std::unique_ptr<v_filter::IFilterSerializer> serializer(std::string_view name) = 0;
    virtual std::unique_ptr<v_filter::IFilterDeserializer> deserializer(std::string_view name) = 0;
};

// Keeps only the pointer: the creator must not be used after the host is gone.
std::shared_ptr<IFltCreator> make_flt_creator(FilterPluginHost* plugin_host);

}  // namespace velmar::vosk::vid
