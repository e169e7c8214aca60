#include "kadrel/filter_ui.hpp"

#include <imgui.h>

#include "filter_framework/preset_combo.hpp"

namespace velmar::v_filter {

FilterUI::FilterUI()
    : presets{
          {"FHD, 1920x1080", {{0, 254}, {960, 534}}},   {"HD+, 1600x900", {{0, 210}, {800, 448}}},
          {"HD, 1280x720", {{0, 164}, {640, 350}}},     {"WXGA+, 1440x900", {{0, 232}, {720, 402}}},
          {"SXGA+, 1400x1050", {{0, 314}, {700, 390}}}, {"SXGA, 1280x1024", {{0, 318}, {640, 354}}},
          {"WXGA1, 1366x768", {{0, 178}, {683, 380}}},  {"WXGA2, 1280x800", {{0, 204}, {640, 354}}},
          {"XGA, 1024x768", {{0, 226}, {512, 282}}},    {"SVGA, 800x600", {{0, 172}, {400, 222}}},
          {"Custom", {{0, 250}, {960, 530}}},
      } {}

std::string FilterUI::name() const { return "Crop Filter"; }

void FilterUI::choose_preset(const std::string& label, Kadrel& filter, CropRect& local) {
    selected = label;
    local = presets.at(label);
    presets["Custom"] = local;
    if (is_valid_rect(local.top_left, local.dimension, filter)) {
        filter.top_left = local.top_left;
        filter.dimension = local.dimension;
    }
}

void FilterUI::exec_ui(Kadrel* filter) {
    ImGui::Spacing();
    ImGui::Spacing();
    CropRect local{filter->top_left, filter->dimension};
    draw_preset_combo(selected, presets,
                      [&](const std::string& label) { choose_preset(label, *filter, local); });
    if (selected != "Custom") return;
    draw_custom_rect_controls(*filter, local);
}

}  // namespace velmar::v_filter
