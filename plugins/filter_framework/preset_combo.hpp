#pragma once
// The crop panels' "Screen Resolution" box over a table of presets keyed by label.
#include <imgui.h>

#include <string>

namespace velmar::v_filter {

// One selectable item per preset in the table's order, none shown as selected; `pick` gets a
// copy of the clicked label (it may change the table). Inline: drawn with the calling library's
// own Dear ImGui.
template <class Table, class Pick>
void draw_preset_combo(const std::string& selected, const Table& presets, Pick&& pick) {
    if (!ImGui::BeginCombo("Screen Resolution", selected.c_str())) return;
    for (const auto& entry : presets) {
        if (ImGui::Selectable(entry.first.c_str(), false)) pick(std::string(entry.first));
    }
    ImGui::EndCombo();
}

}  // namespace velmar::v_filter
