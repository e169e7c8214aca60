#pragma once
// Every docking call of the editor in one place. The Dear ImGui we build against (1.86, master
// branch) has no docking: windows never dock, the dock space is the bare main viewport (input
// passes through to whatever lies below), DPI scale is 1, and "[Docking]" sections of a layout
// file are skipped by the library's own ini reader, which ignores section kinds it has no
// handler for.
#include <imgui.h>

namespace velmar::imgui::dock {

// The docking-enable configuration flag: none on this library.
inline constexpr ImGuiConfigFlags docking_enable_flag = 0;

inline void enable_docking(ImGuiIO& io) { io.ConfigFlags |= docking_enable_flag; }

// The dock space over the main viewport, its central node passing input through; 0 (no node).
inline ImGuiID dock_space_over_viewport() { return 0; }

// For the window being drawn.
inline bool is_window_docked() { return false; }
inline ImGuiID window_dock_id() { return 0; }
inline float window_dpi_scale() { return 1.0f; }

}  // namespace velmar::imgui::dock
