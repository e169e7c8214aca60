/*
 * Loads a plug-in library in two steps, its exported "create" and then the factory that returns,
 * and hands back library and plug-in together, throwing when a step fails.
 */
#include "plugins/support/loaded_plugin.hpp"

#include <stdexcept>

namespace velmar::test {

v_filter::FltPlugin& LoadedPlugin::flt() const {
    // A null plug-in also ends in the throw, because dynamic_cast of null gives null.
    auto* flt = dynamic_cast<v_filter::FltPlugin*>(plugin.get());
    if (!flt) throw std::runtime_error("not a filter plug-in");
    return *flt;
}

LoadedPlugin load_plugin(const std::filesystem::path& path) {
    LoadedPlugin loaded;
    loaded.library = utils::dll::load_library(path);
    if (!loaded.library) throw std::runtime_error("cannot load " + path.string());
    void* create = loaded.library->symbol(v_filter::create_export_name);
    if (!create) throw std::runtime_error("no create in " + path.string());
    const v_filter::PluginFactory factory = reinterpret_cast<v_filter::CreateExport>(create)();
    auto make = loaded.library->_get_fn<std::unique_ptr<vosk::IPlugin>>(
        reinterpret_cast<void*>(factory));
    loaded.plugin = make();
    return loaded;
}

}  // namespace velmar::test
