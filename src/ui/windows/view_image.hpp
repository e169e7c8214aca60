#pragma once
// The picture of a 3D view as an item that takes the mouse: a press on it belongs to the scene
// (picking, the gizmo's handles) and never starts moving the window around it.
#include <imgui.h>

namespace velmar::ui {

void view_image(ImTextureID texture, const ImVec2& size);

}  // namespace velmar::ui
