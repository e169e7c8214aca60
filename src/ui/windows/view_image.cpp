/*
 * Draws a texture at the cursor, over an invisible button of the same size that takes left and
 * right clicks.
 */
#include "ui/windows/view_image.hpp"

namespace velmar::ui {

void view_image(ImTextureID texture, const ImVec2& size) {
    // Written as negated tests so that NaN is turned away along with zero and negative sizes.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;
    // Read before the button, which moves the cursor on.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##view", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::GetWindowDrawList()->AddImage(texture, corner, ImVec2(corner.x + size.x, corner.y + size.y));
}

}  // namespace velmar::ui
