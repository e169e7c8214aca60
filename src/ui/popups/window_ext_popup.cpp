/*
 * Keeps a window size in step with a combo of named presets: a click sets label and size together,
 * and the number fields appear only while the label is "Custom".
 */
#include "ui/popups/window_ext_popup.hpp"

#include <imgui.h>

#include <algorithm>

namespace velmar::ui {

// The map sorts by label, so the combo's order does not follow this list.
WindowExtPopUp::WindowExtPopUp()
    : IPopUp("Presentation Window Size", true),
      presets{{"Custom", {800, 600}},           {"FHD, 1920x1080", {1920, 1080}}, {"HD+, 1600x900", {1600, 900}},
              {"HD, 1280x720", {1280, 720}},    {"SVGA, 800x600", {800, 600}},    {"SXGA+, 1400x1050", {1400, 1050}},
              {"SXGA, 1280x1024", {1280, 1024}}, {"WXGA+, 1440x900", {1440, 900}}, {"WXGA1, 1366x768", {1366, 768}},
              {"WXGA2, 1280x800", {1280, 800}}, {"XGA, 1024x768", {1024, 768}}} {}

void WindowExtPopUp::exec_code() {
    if (ImGui::BeginCombo("Select Dimension", selected_label.c_str())) {
        for (const auto& [label, dimension] : presets) {
            if (ImGui::Selectable(label.c_str(), label == selected_label)) {
                selected_label = label;
                // Applies to "Custom" too, so choosing it restarts from 800x600 rather than from
                // the previous size.
                size = {static_cast<std::uint64_t>(dimension.first), static_cast<std::uint64_t>(dimension.second)};
            }
        }
        ImGui::EndCombo();
    }
    if (selected_label == "Custom") {
        int typed[2] = {static_cast<int>(size.width), static_cast<int>(size.height)};
        // The size changes only on an edit. A typed -20 becomes 0; cast unclamped to unsigned, it
        // would turn into a huge number.
        if (ImGui::InputInt2("Dimension", typed)) {
            // A window cannot be of negative size.
            size = {static_cast<std::uint64_t>(std::max(typed[0], 0)), static_cast<std::uint64_t>(std::max(typed[1], 0))};
        }
    }
    ImGui::Separator();
    if (ImGui::Button("Close", ImVec2(60, 26))) {
        size = {0, 0};
        close_popup();
    }
}

}  // namespace velmar::ui
