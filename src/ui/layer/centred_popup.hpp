#pragma once
// Popups open in the middle of the window as it is now, every time they open: not where the
// library's layout file last saw them, nor where the window's first size put them.
#include <imgui.h>

namespace velmar::ui {

inline void centre_next_popup() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

inline bool begin_centred_modal(const char* name, bool* open = nullptr, ImGuiWindowFlags flags = 0) {
    centre_next_popup();
    return ImGui::BeginPopupModal(name, open, flags);
}

}  // namespace velmar::ui
