#include "kadrel/plugin.hpp"

namespace velmar::v_filter {

std::unique_ptr<vosk::IPlugin> create_plugin() { return std::make_unique<Plugin>(); }

}  // namespace velmar::v_filter
