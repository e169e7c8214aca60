#include "ui/layer/layout_settings_file.hpp"

#include "utils/files/file_io.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <ios>
#include <string>

namespace velmar::imgui {

bool load_layout_settings(const std::filesystem::path& file) {
    std::string text;
    try {
        text = utils::read_file(file.c_str());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    // Not LoadIniSettingsFromDisk: it hands an empty file's unterminated buffer to a loader that
    // takes size 0 as "zero-terminated" and reads past it. A std::string always has its terminator.
    ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    return true;
}

void load_automatic_layout() {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    if (context.SettingsLoaded || !context.IO.IniFilename) return;
    load_layout_settings(context.IO.IniFilename);
    // Also when there was no file: the library's own disk loader must not run after this.
    context.SettingsLoaded = true;
}

}  // namespace velmar::imgui
