/*
 * Makes capture sources of windows and monitors, from a choice or from a saved configuration made
 * of a header and a title or name. Each call takes its own snapshot of what is on screen, and both
 * the choice index and the pointers from first_of refer to that snapshot. Windows are matched by
 * the "Contains" property, then by "Name", then by the configuration, whereas monitors are matched
 * by the configuration alone. Every successful path writes the configuration anew from the item
 * that was picked.
 */
#include "capture/creators/screen_source_creators.hpp"

#include "media/creators/config_text.hpp"
#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace velmar::vosk {

namespace {

constexpr std::string_view window_header = "WinSourceCreator";
constexpr std::string_view monitor_header = "MntSourceCreator";

SourceResult no_window_source() {
    spdlog::error("Cannot Get Source in Window Source");
    return SourceResult::fail("Cannot Find the Window Source");
}

SourceResult no_monitor_source() {
    utils::app_logger()->error("Cannot Get Source in Monitor Source");
    return SourceResult::fail("Cannot Get Monitor Source");
}

// Returns a pointer into the list itself, or null without a match, so the list must outlive the
// result. Where several items match, the first in list order wins.
template <class List, class Pred>
const typename List::value_type* first_of(const List& list, Pred pred) {
    const auto it = std::find_if(list.begin(), list.end(), pred);
    return it == list.end() ? nullptr : &*it;
}

// The Text value of a property, when the property is there; std::bad_variant_access when it is
// of another kind.
const std::optional<std::string>* text_property(const PropertyMap& properties, const std::string& key) {
    const auto it = properties.find(key);
    if (it == properties.end()) return nullptr;
    return &std::get<property::Text>(it->second).value;
}

}  // namespace

SourceResult WindowSourceCreator::query_create(const std::shared_ptr<source_creator::IQuery>& query) {
    const auto windows = screens_.windows();
    std::vector<std::string> titles;
    // Titles are added in window order, so the chosen index fits both lists.
    for (const auto& w : windows) titles.push_back(w.title);
    const auto choice = query->ask_choice(titles);
    if (!choice) return SourceResult::cancel();
    // The list may be empty or the answer out of range; either way nothing is indexed.
    if (*choice >= windows.size()) return no_window_source();
    const auto& window = windows[*choice];
    auto source = screens_.make_window(window, dx_capture_, 0);
    if (!source) return no_window_source();
    utils::app_logger()->info("WinSourceCreator -> Create {}", window.title);
    // "Contains" is present but without a value, so create passes over it and matches the whole
    // title in "Name" until a text is filled in.
    PropertyMap properties{{"Name", property::Text{window.title}}, {"Contains", property::Text{}}};
    return succeed(MSourceType{std::move(source), window.title, make_config(window_header, window.title), true,
                               std::move(properties)});
}

SourceResult WindowSourceCreator::create(std::string_view config, std::string_view name, const PropertyMap& properties) {
    if (!config_starts_with(config, window_header)) return Result::fail("Cannot Create Window Source");
    const auto windows = screens_.windows();
    const screen::Window_pms* picked = nullptr;
    // Matches part of a title, with case counting: "Editor" finds "notes - Editor" but not "notes
    // - editor". This lets a window be found again after the rest of its title has changed.
    if (const auto* contains = text_property(properties, "Contains"); contains && *contains)
        picked = first_of(windows, [&](const auto& w) { return w.title.find(**contains) != std::string::npos; });
    // Also reached when a "Contains" text was given but no open window has it, so a failed partial
    // match still falls back to the exact title.
    if (!picked) {
        if (const auto* whole = text_property(properties, "Name"); whole && *whole)
            picked = first_of(windows, [&](const auto& w) { return w.title == **whole; });
    }
    if (!picked) {
        // The last resort is the title saved behind the header; the 1 skips the line break between
        // them.
        const std::string title = config_payload(config, window_header.size() + 1);
        picked = first_of(windows, [&](const auto& w) { return w.title == title; });
        if (!picked) return Result::fail(fmt::format("Window Not Found '{}'", title));
    }
    auto source = screens_.make_window(*picked, dx_capture_, 0);
    if (!source) return no_window_source();
    // The record keeps the caller's name and properties, but its configuration takes the title of
    // the window found now, which may differ from the saved one after a "Contains" match.
    return succeed(MSourceType{std::move(source), std::string(name), make_config(window_header, picked->title), true,
                               properties});
}

bool WindowSourceCreator::owns_config(std::string_view config) { return config_starts_with(config, window_header); }

SourceResult MonitorSourceCreator::query_create(const std::shared_ptr<source_creator::IQuery>& query) {
    const auto monitors = screens_.monitors();
    std::vector<std::string> names;
    for (const auto& m : monitors) names.push_back(m.name);
    const auto choice = query->ask_choice(names);
    // The empty answer is tested before it is dereferenced; it ends in the same failure as an
    // index out of range.
    if (!choice || *choice >= monitors.size()) return no_monitor_source();
    const auto& monitor = monitors[*choice];
    auto source = screens_.make_monitor(monitor, 0);
    if (!source) return no_monitor_source();
    PropertyMap properties{{"Name", property::Text{monitor.name}}};
    return succeed(MSourceType{std::move(source), monitor.name, make_config(monitor_header, monitor.name), false,
                               std::move(properties)});
}

SourceResult MonitorSourceCreator::create(std::string_view config, std::string_view name, const PropertyMap& properties) {
    if (!config_starts_with(config, monitor_header)) return Result::fail("Monitor Source Config Wrong");
    // Only the configuration decides which monitor is taken; the properties are passed on to the
    // record unread.
    const std::string wanted = config_payload(config, monitor_header.size() + 1);
    const auto monitors = screens_.monitors();
    // The name must match exactly, and monitors must stay alive until make_monitor has used the
    // pointer.
    const auto* monitor = first_of(monitors, [&](const auto& m) { return m.name == wanted; });
    if (!monitor) return Result::fail("Cannot Get Monitor Source");
    auto source = screens_.make_monitor(*monitor, 0);
    if (!source) return Result::fail("Cannot Get Monitor Source");
    return succeed(MSourceType{std::move(source), std::string(name), make_config(monitor_header, monitor->name), false,
                               properties});
}

// Only the header is compared, so the monitor named behind it need not be connected.
bool MonitorSourceCreator::owns_config(std::string_view config) { return config_starts_with(config, monitor_header); }

}  // namespace velmar::vosk
