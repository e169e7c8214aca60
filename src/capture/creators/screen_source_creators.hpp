#pragma once
// Captured windows ("WinSourceCreator\n" + title) and monitors ("MntSourceCreator\n" + name) as
// media sources.
#include "capture/screen/win_source.hpp"
#include "media/core/creator.hpp"

#include <functional>

namespace velmar::vosk {

// How the creators reach windows and monitors; the system's by default.
struct ScreenSources {
    std::function<std::vector<screen::Window_pms>()> windows = screen::list_window_sources;
    std::function<std::vector<screen::Monitor>()> monitors = screen::list_monitor_sources;
    std::function<std::shared_ptr<media::IMediaSource>(const screen::Window_pms&, bool, std::uint32_t)> make_window =
        screen::create_window_source;
    std::function<std::shared_ptr<media::IMediaSource>(const screen::Monitor&, std::uint32_t)> make_monitor =
        screen::create_monitor_source;
};

class WindowSourceCreator final : public SourceCreator {
public:
    // `dx_capture`: graphics capture (true) or GDI (false) for every window source made.
    explicit WindowSourceCreator(bool dx_capture, ScreenSources screens = {})
        : dx_capture_(dx_capture), screens_(std::move(screens)) {}

    std::string name() override { return "Window Source"; }
    // "Contains" (a substring of the title) wins over "Name" (the whole title), which wins over
    // the configuration; a property that is not Text throws std::bad_variant_access.
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override;
    bool owns_config(std::string_view config) override;
    bool dx_capture() const { return dx_capture_; }

private:
    bool dx_capture_;
    ScreenSources screens_;
};

class MonitorSourceCreator final : public SourceCreator {
public:
    explicit MonitorSourceCreator(ScreenSources screens = {}) : screens_(std::move(screens)) {}

    std::string name() override { return "Monitor Source"; }
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override;
    bool owns_config(std::string_view config) override;

private:
    ScreenSources screens_;
};

}  // namespace velmar::vosk
