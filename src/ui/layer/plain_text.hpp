#pragma once
// Text from data or users is drawn as it stands, never read as a format string.
#include <imgui.h>

#include <string>

namespace velmar::ui {

inline void plain_text(const std::string& text) { ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size()); }

}  // namespace velmar::ui
