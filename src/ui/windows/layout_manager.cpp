/*
 * Keeps the widgets in a list of branch and widget pairs, answers lookups over it in order, and
 * draws the open workspace's windows from it frame by frame. Applying a layout opens its windows
 * and marks them by name; the next draw pass forces each marked window into its cell of the
 * placement table and clears the marks. The layout's name links these steps, so it must read the
 * same in the name list, in apply_layout and in the placement table.
 */
#include "ui/windows/layout_manager.hpp"

#include "ui/windows/dock_placement.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>

#include <array>

namespace velmar::ui {

namespace {

// Each name must match a registered window and a cell of the placement table: without a widget it
// is skipped, without a cell the window opens but is given no place.
constexpr std::array<std::string_view, 3> minimal_windows = {"Camera Move Widget", "Screen Display", "Video Player"};
constexpr std::array<std::string_view, 6> creator_windows = {"Camera Move Widget", "Screen Display",
                                                             "Video Player",       "SceneGraph",
                                                             "Workspace Assets",   "Object Properties"};

}  // namespace

void LayoutManager::add_widget(const std::shared_ptr<WidgetInterface>& widget, std::string_view branch) {
    entries_.emplace_back(std::string(branch), widget);
}

std::shared_ptr<WidgetInterface> LayoutManager::find_widget(std::string_view name) const {
    for (const auto& [branch, widget] : entries_)
        if (widget && widget->window_name() == name) return widget;
    return {};
}

std::vector<std::shared_ptr<WidgetInterface>> LayoutManager::branch_widgets(std::string_view branch) const {
    std::vector<std::shared_ptr<WidgetInterface>> out;
    for (const auto& [b, widget] : entries_)
        if (b == branch) out.push_back(widget);
    return out;
}

std::vector<std::string> LayoutManager::layout_names() const { return {"Standard Minimal", "Creator"}; }

std::vector<std::shared_ptr<WidgetInterface>> LayoutManager::all_widgets() const {
    std::vector<std::shared_ptr<WidgetInterface>> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.second);
    return out;
}

std::weak_ptr<WidgetInterface> LayoutManager::find_widget_by_type(const std::type_info& type) const {
    for (const auto& widget : all_widgets())
        if (widget && typeid(*widget) == type) return widget;
    return {};
}

void LayoutManager::draw_widgets() {
    const ImGuiIO& io = ImGui::GetIO();
    const float menu_height = ImGui::GetFrameHeight();
    // A resized display gets the layout anew: places made for the old size may lie outside it.
    const bool resized =
        placed_width_ > 0.0f && (io.DisplaySize.x != placed_width_ || io.DisplaySize.y != placed_height_);
    placed_width_ = io.DisplaySize.x;
    placed_height_ = io.DisplaySize.y;
    drawing_.clear();
    for (const auto& entry : entries_) drawing_.push_back(entry.second);
    for (const auto& entry : drawing_) {
        if (!entry) continue;
        const auto place = dock_placement(current_layout_, entry->window_name(), io.DisplaySize.x,
                                          io.DisplaySize.y, menu_height);
        // The cell is passed on every frame but forced only after a resize or for a marked window.
        // Going from 1280x720 to 1600x900 forces all placed windows once; the first frame, with a
        // stored width of 0, forces only marked ones.
        if (place) entry->place_next(*place, resized || force_place_.count(entry->window_name()) != 0);
        contained_.run(entry->window_name(), [&] { entry->draw_window(); });
    }
    force_place_.clear();
    // Drops the copy's references, so a widget removed while drawing is not kept alive until the
    // next frame.
    drawing_.clear();
}

void LayoutManager::show(std::string_view name) {
    if (auto widget = find_widget(name)) {
        widget->set_open(true);
        force_place_.emplace(name);
    }
}

void LayoutManager::apply_layout(std::string_view name) {
    if (name == "Standard Minimal") {
        current_layout_ = std::string(name);
        // This layout closes the other windows first, while "Creator" adds its six to whatever is
        // open. The closing must come before show, which opens the listed ones again.
        for (const auto& entry : entries_)
            if (entry.second) entry.second->set_open(false);
        for (const auto window : minimal_windows) show(window);
    } else if (name == "Creator") {
        current_layout_ = std::string(name);
        for (const auto window : creator_windows) show(window);
    } else {
        return;
    }
    utils::app_logger()->info("Applying Layout {}", name);
}

}  // namespace velmar::ui
