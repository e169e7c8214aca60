/*
 * Turns a filter name into plug-in objects by searching the host's plug-ins for the one whose
 * panel carries that name, then asking it for a filter, a serializer or a deserializer. Each call
 * searches again and nothing is cached, so the plug-ins the host lists at that moment decide the
 * result. Callers see only the interface, because the class is local to this file.
 */
#include "video_filters/flt_creator.hpp"

#include "utils/logging/app_logger.hpp"
#include "video_filters/filter_plugin_host.hpp"

#include <stdexcept>

namespace velmar::vosk::vid {

namespace {

class FltCreator final : public IFltCreator {
public:
    explicit FltCreator(FilterPluginHost* host) : plugin_host(host) {}

    std::vector<std::unique_ptr<v_filter::IFilterExecUI>> exec_uis() override {
        std::vector<std::unique_ptr<v_filter::IFilterExecUI>> panels;
        for (auto* plugin : plugin_host->flt_plugins()) panels.push_back(plugin->create_exec_ui());
        return panels;
    }

    std::unique_ptr<TVideoFilter> filter(std::string_view name) override {
        utils::app_logger()->info("Create Filter {}", name);
        auto& plugin = plugin_for_panel(name);
        // The element gets its own string, since the view may refer to text that ends with the
        // call.
        return std::make_unique<TVideoFilter>(std::string(name), plugin.create_filter(), true);
    }

    std::unique_ptr<v_filter::IFilterSerializer> serializer(std::string_view name) override {
        return plugin_for_panel(name).create_serializer();
    }

    std::unique_ptr<v_filter::IFilterDeserializer> deserializer(std::string_view name) override {
        return plugin_for_panel(name).create_deserializer();
    }

private:
    // Plug-ins know their filter only through a panel, so each candidate makes one and drops it.
    v_filter::FltPlugin& plugin_for_panel(std::string_view name) {
        // The first match in the host's order wins when two panels share a name.
        for (auto* plugin : plugin_host->flt_plugins()) {
            // The temporary panel lives until the whole condition is evaluated, so its name is
            // still valid during the comparison.
            if (plugin->create_exec_ui()->name() == name) return *plugin;
        }
        utils::app_logger()->error("Pluing Flt not available {}", name);
        throw std::runtime_error("Pluing Flt not available ");
    }

    // Not owned.
    FilterPluginHost* plugin_host;
};

}  // namespace

std::shared_ptr<IFltCreator> make_flt_creator(FilterPluginHost* plugin_host) {
    return std::make_shared<FltCreator>(plugin_host);
}

}  // namespace velmar::vosk::vid
