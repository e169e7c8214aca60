#include "ui/layout_settings_file.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <fstream>
#include <iterator>
#include <string>

namespace velmar::imgui {

bool load_layout_settings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    // Not LoadIniSettingsFromDisk: it hands an empty file's unterminated buffer to a loader that
    // takes size 0 as "zero-terminated" and reads past it. A std::string always has its terminator.
    ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    return true;
}

void load_automatic_layout() {
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    if (context.SettingsLoaded || !context.IO.IniFilename) return;
    load_layout_settings(context.IO.IniFilename);
}

}  // namespace velmar::imgui
