#pragma once
// The registry of dock windows, in registration order, with the two named layouts.
#include "ui/layer/ui_call_guard.hpp"
#include "ui/layer/widget_window.hpp"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar::ui {

class LayoutManager {
public:
    LayoutManager() = default;
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    void add_widget(const std::shared_ptr<WidgetInterface>& widget, std::string_view branch);
    // The first widget of exactly that window name.
    std::shared_ptr<WidgetInterface> find_widget(std::string_view name) const;
    std::vector<std::shared_ptr<WidgetInterface>> branch_widgets(std::string_view branch) const;
    std::string current_layout() const { return current_layout_; }
    std::vector<std::string> layout_names() const;
    std::vector<std::shared_ptr<WidgetInterface>> all_widgets() const;
    // The first widget whose dynamic class is exactly `type`.
    std::weak_ptr<WidgetInterface> find_widget_by_type(const std::type_info& type) const;

    void draw_widgets();
    void apply_layout(std::string_view name);

private:
    void show(std::string_view name);

    std::vector<std::pair<std::string, std::shared_ptr<WidgetInterface>>> entries_;
    std::string current_layout_ = "Standard Minimal";
    // Windows placed by their table cell at the next frame, whatever their saved settings say.
    std::set<std::string, std::less<>> force_place_;
    // A window that throws costs only its own contents.
    imgui::ContainedParts contained_;
    // The widgets of the frame being drawn: a widget may add or remove widgets while it draws, so
    // the frame walks this copy, whose storage is kept from frame to frame.
    std::vector<std::shared_ptr<WidgetInterface>> drawing_;
    // The display size the windows were last placed for.
    float placed_width_ = 0.0f;
    float placed_height_ = 0.0f;
};

}  // namespace velmar::ui
