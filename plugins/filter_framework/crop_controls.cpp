// Dear ImGui drawing of the crop rectangle's free-edit controls (each library's own Dear ImGui).
#include <imgui.h>

#include "filter_framework/crop_rect.hpp"

namespace velmar::v_filter {

void draw_custom_rect_controls(CropFilter& filter, CropRect& local) {
    ImGui::Spacing();
    int top_left[2] = {local.top_left.x, local.top_left.y};
    if (ImGui::DragInt2("Top Left", top_left, 1.0f, 0, 0, "%d")) {
        edit_top_left(filter, local, CropPoint{top_left[0], top_left[1]});
    }
    int dimension[2] = {local.dimension.w, local.dimension.h};
    if (ImGui::DragInt2("Dimension", dimension, 1.0f, 0, 0, "%d")) {
        edit_dimension(filter, local, CropSize{dimension[0], dimension[1]});
    }
    ImGui::Spacing();
    if (ImGui::Button("Full Width", ImVec2(90, 26))) full_width(filter, local);
    ImGui::SameLine();
    if (ImGui::Button("Full Height", ImVec2(90, 26))) full_height(filter, local);
}

}  // namespace velmar::v_filter
