#pragma once
// Loading a Dear ImGui layout file ("Init_Settings.ini", the library's automatic "imgui.ini") into
// the current context.
#include <filesystem>

namespace velmar::imgui {

// Loads the file's settings into the current context; false, loading nothing, when the file
// cannot be read (as the library's own loader does). An empty file loads no settings.
bool load_layout_settings(const std::filesystem::path& file);

// Before a context's first frame: loads its automatic file (the IO's file name, when set) unless
// settings were loaded already, so the frame does not load it through the library's disk loader.
void load_automatic_layout();

}  // namespace velmar::imgui
