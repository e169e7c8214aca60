// The library's only export. Compiled into each plug-in library over that library's factory.
#include "filter_framework/plugin.hpp"

extern "C" __attribute__((visibility("default"))) velmar::v_filter::PluginFactory create() {
    return &velmar::v_filter::create_plugin;
}
