#include "filter_framework/flt_plugin.hpp"

namespace velmar::v_filter {

FltPlugin::FltPlugin(std::string_view name) : plugin_name(name) {}

FltPlugin::~FltPlugin() = default;

std::string FltPlugin::name() const { return plugin_name; }

}  // namespace velmar::v_filter
