/*
 * Wraps Dear ImGui's colour and slider widgets for the panels. Whether a popup is open is
 * remembered by ImGui under ids built from the caller's strings, while the colours stay with the
 * caller. color_picker_popup edits its argument in place and reports a change; light_color_picker
 * works on a copy and returns it, with `previous` carrying the colour from the opening click
 * across frames.
 */
#include "ui/panels/color_pickers.hpp"

#include <imgui.h>

namespace velmar::ui {

bool color_picker_popup(Color4& color, std::string_view id) {
    const std::string button(id);
    // Each id derives from one string: "AmbientColor" gives "AmbientColorPopup" and
    // "AmbientColorPicker". Two pickers in the same ID scope therefore need different ids.
    const std::string popup = button + "Popup";
    if (ImGui::ColorButton(button.c_str(), ImVec4(color[0], color[1], color[2], color[3]),
                           ImGuiColorEditFlags_NoOptions, ImVec2(60, 60)))
        ImGui::OpenPopup(popup.c_str());
    // EndPopup may be called only after BeginPopup returned true, hence the early return.
    if (!ImGui::BeginPopup(popup.c_str())) return false;
    const std::string picker = button + "Picker";
    const bool changed = ImGui::ColorPicker4(picker.c_str(), color.data(),
                                             ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoSmallPreview);
    ImGui::EndPopup();
    return changed;
}

Color4 light_color_picker(std::string_view id, Color4 color, Color4& previous, std::string_view label, int index) {
    // The index keeps pickers with the same id apart: "LL" and 0 give "LLBut0", "LLmypicker0" and
    // "##LLpicker0". The "##" hides a label but still counts towards the ImGui id.
    const std::string n = std::to_string(index);
    const std::string base(id);
    const std::string button = base + "But" + n;
    const std::string popup = base + "mypicker" + n;
    const std::string picker = "##" + base + "picker" + n;
    const std::string current = "##" + base + "current" + n;
    const std::string before = "##" + base + "previous" + n;

    // A string_view need not be terminated, and TextUnformatted with one argument reads up to the
    // terminator, so a copy is made.
    const std::string text(label);
    ImGui::TextUnformatted(text.c_str());
    ImGui::SameLine();
    const auto as_vec = [](const Color4& c) { return ImVec4(c[0], c[1], c[2], c[3]); };
    if (ImGui::ColorButton(button.c_str(), as_vec(color),
                           ImGuiColorEditFlags_Float | ImGuiColorEditFlags_AlphaPreviewHalf, ImVec2(80, 80))) {
        ImGui::OpenPopup(popup.c_str());
        // Stored only on the click that opens the popup; storing it each frame would overwrite it
        // with the edits it is compared with.
        previous = color;
    }
    if (ImGui::BeginPopup(popup.c_str())) {
        ImGui::TextUnformatted("COLOR PICKER ");
        ImGui::Separator();
        ImGui::ColorPicker4(picker.c_str(), color.data(),
                            ImGuiColorEditFlags_Float | ImGuiColorEditFlags_AlphaBar |
                                ImGuiColorEditFlags_AlphaPreviewHalf | ImGuiColorEditFlags_NoSmallPreview);
        ImGui::SameLine();
        ImGui::BeginGroup();
        const ImGuiColorEditFlags swatch = ImGuiColorEditFlags_NoPicker | ImGuiColorEditFlags_AlphaPreviewHalf;
        ImGui::TextUnformatted("Current");
        ImGui::ColorButton(current.c_str(), as_vec(color), swatch, ImVec2(60, 40));
        ImGui::TextUnformatted("Previous");
        // The "Current" swatch above has already been drawn with the edited colour, so the
        // restored one reaches it on a later frame.
        if (ImGui::ColorButton(before.c_str(), as_vec(previous), swatch, ImVec2(60, 40))) color = previous;
        ImGui::Separator();
        ImGui::EndGroup();
        ImGui::EndPopup();
    }
    return color;
}

// The maximum comes before the minimum here, the reverse of ImGui's own order; swapped arguments
// would compile without complaint.
std::pair<bool, float> float_slider(const std::string& label, float value, float maximum, float minimum) {
    const bool changed =
        ImGui::SliderFloat(label.c_str(), &value, minimum, maximum, "%.4f", ImGuiSliderFlags_AlwaysClamp);
    return {changed, value};
}

}  // namespace velmar::ui
