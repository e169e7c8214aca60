/*
 * Draws the panel that edits the chroma-key filter in place. On each call the widgets start from
 * the filter's current tolerance and colour, so a change made elsewhere shows up in the next call.
 * The picker and the sliders work on one integer copy of the colour, which goes back to the filter
 * in a single write at the end.
 */
#include "vantis_3/filter_ui.hpp"

#include <imgui.h>

namespace velmar::v_filter {

std::string FilterUI::name() const { return "Color Filter"; }

void FilterUI::exec_ui(Filter* filter) {
    ImGui::Spacing();
    ImGui::Spacing();
    int distance = static_cast<int>(filter->tolerance());
    if (ImGui::SliderInt("Distance", &distance, 0, 50, "%d")) {
        filter->set_tolerance(static_cast<std::uint32_t>(distance));
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();

    const KeyColor& key = filter->color();
    int rgb[3] = {key[0], key[1], key[2]};
    float picked[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
    bool changed = false;

    ImGui::Text("Color");
    if (ImGui::ColorButton("ColorButton", ImVec4(picked[0], picked[1], picked[2], 1.0f),
                           ImGuiColorEditFlags_None, ImVec2(60, 60))) {
        ImGui::OpenPopup("ColorPicker");
    }
    if (ImGui::BeginPopup("ColorPicker")) {
        if (ImGui::ColorPicker3("Color", picked,
                                ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoSmallPreview |
                                    ImGuiColorEditFlags_NoSidePreview)) {
            // The sliders below edit the same three values, so they show this pick within the same
            // frame.
            for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(picked[i] * 255.0f);
            changed = true;
        }
        ImGui::EndPopup();
    }

    ImGui::Spacing();
    // The |= still calls the slider when changed is already true; a short-circuiting || would
    // leave it undrawn in that frame.
    changed |= ImGui::SliderInt("Adjust Red", &rgb[0], 0, 255, "%d");
    changed |= ImGui::SliderInt("Adjust Green", &rgb[1], 0, 255, "%d");
    changed |= ImGui::SliderInt("Adjust Blue", &rgb[2], 0, 255, "%d");
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();

    if (changed) {
        filter->set_color({static_cast<std::uint8_t>(rgb[0] & 0xFF),
                           static_cast<std::uint8_t>(rgb[1] & 0xFF),
                           static_cast<std::uint8_t>(rgb[2] & 0xFF)});
    }
}

}  // namespace velmar::v_filter
