/*
 * Draws one window per frame: the update step, the flags, a pending placement, then the contents.
 * Position, size and docking state are read back just when Begin returns true, so a collapsed or
 * hidden window keeps its last values. place_next waits for the next draw, whereas
 * apply_window_rect moves the named window immediately.
 */
#include "ui/layer/widget_window.hpp"

#include "ui/layer/docking_shim.hpp"

#include <imgui.h>

namespace velmar::ui {

void IWidgetWindow::draw_window() {
    if (enabled) update();
    if (!open) return;
    ImGuiWindowFlags flags = 0;
    if (no_move) flags |= ImGuiWindowFlags_NoMove;
    if (!title_bar) flags |= ImGuiWindowFlags_NoTitleBar;
    if (!enabled) flags |= ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (next_place_) {
        // FirstUseEver gives way to a place from the saved settings; Always overrides it.
        const ImGuiCond cond = force_place_ ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
        ImGui::SetNextWindowPos(ImVec2(float(next_place_->x), float(next_place_->y)), cond);
        ImGui::SetNextWindowSize(ImVec2(float(next_place_->width), float(next_place_->height)), cond);
        // Used up by one Begin, so a forced place does not pin the window in later frames.
        next_place_.reset();
    }
    if (ImGui::Begin(name.c_str(), nullptr, flags)) {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        // A window dragged past the display's left or top edge is stored at 0.
        x = static_cast<std::uint32_t>(pos.x > 0.0f ? pos.x : 0.0f);
        // Clamped before the cast, since converting a negative float below -1 to an unsigned type
        // is undefined: -12.5 becomes 0, 300.7 becomes 300.
        y = static_cast<std::uint32_t>(pos.y > 0.0f ? pos.y : 0.0f);
        width = static_cast<std::uint64_t>(size.x > 0.0f ? size.x : 0.0f);
        height = static_cast<std::uint64_t>(size.y > 0.0f ? size.y : 0.0f);
        docked = imgui::dock::is_window_docked();
        // Undocking leaves the last node id in place, so dock_id has meaning only together with
        // docked.
        if (docked) dock_id = imgui::dock::window_dock_id();
        if (enabled) run_widgets();
    }
    // ImGui requires End after Begin whatever Begin returned.
    ImGui::End();
}

void IWidgetWindow::apply_window_rect(const WindowRect& rect) {
    x = rect.x;
    y = rect.y;
    width = rect.width;
    height = rect.height;
    ImGui::SetWindowPos(name.c_str(), ImVec2(float(rect.x), float(rect.y)));
    ImGui::SetWindowSize(name.c_str(), ImVec2(float(rect.width), float(rect.height)));
}

void IWidgetWindow::place_next(const WindowRect& rect, bool force) {
    next_place_ = rect;
    force_place_ = force;
}

}  // namespace velmar::ui
