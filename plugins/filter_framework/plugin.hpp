#pragma once
// The root of every plug-in object and the library's one export.
#include <memory>
#include <string>

namespace velmar::vosk {

class IPlugin {
public:
    virtual ~IPlugin() = default;
    // The plug-in's display name.
    virtual std::string name() const = 0;
};

}  // namespace velmar::vosk

namespace velmar::v_filter {

// The factory a plug-in library hands out; never returns null.
using PluginFactory = std::unique_ptr<vosk::IPlugin> (*)();

// Type of the library's only exported symbol, "create" (C linkage): it returns the factory.
using CreateExport = PluginFactory (*)();
inline constexpr const char* create_export_name = "create";

// Each library defines its own; the export returns its address.
std::unique_ptr<vosk::IPlugin> create_plugin();

}  // namespace velmar::v_filter
