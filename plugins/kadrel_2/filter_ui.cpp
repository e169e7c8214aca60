#include "kadrel_2/filter_ui.hpp"

#include <imgui.h>

#include "filter_framework/preset_combo.hpp"

namespace velmar::v_filter {

namespace {

ResolutionPreset aspect(std::int32_t a, std::int32_t b) {
    return {ResolutionPreset::aspect, {a, b}, {ResolutionPreset::centred, ResolutionPreset::centred}};
}

ResolutionPreset rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return {ResolutionPreset::rectangle, {x, y}, {w, h}};
}

}  // namespace

FilterUI::FilterUI()
    : presets{
          {"4:3", aspect(4, 3)},
          {"16:9", aspect(16, 9)},
          {"21:9", aspect(21, 9)},
          {"FHD, 1920x1080", rect(0, 244, 960, 540)},
          {"HD+, 1600x900", rect(0, 210, 800, 448)},
          {"HD, 1280x720", rect(0, 164, 640, 350)},
          {"WXGA+, 1440x900", rect(0, 232, 720, 402)},
          {"SXGA+, 1400x1050", rect(0, 314, 700, 390)},
          {"SXGA, 1280x1024", rect(0, 318, 640, 354)},
          {"WXGA1, 1366x768", rect(0, 178, 683, 380)},
          {"WXGA2, 1366x768", rect(0, 178, 683, 380)},
          {"WXGA2, 1280x800", rect(0, 204, 640, 354)},
          {"XGA, 1024x768", rect(0, 226, 512, 282)},
          {"SVGA, 800x600", rect(0, 172, 400, 222)},
          {"Custom", rect(0, 0, 800, 600)},
      } {}

std::string FilterUI::name() const { return "Crop Filter 2"; }

CropRect FilterUI::preset_rect(const ResolutionPreset& preset, const Kadrel2& filter) const {
    if (preset.kind != ResolutionPreset::aspect) {
        return {{preset.first[0], preset.first[1]}, {preset.second[0], preset.second[1]}};
    }
    const std::uint64_t W = filter.frame_size().width;
    const std::uint64_t H = filter.frame_size().height;
    const auto a = static_cast<std::uint64_t>(preset.first[0]);
    const auto b = static_cast<std::uint64_t>(preset.first[1]);
    // Offsets that cover the whole frame leave no band, and so an empty rectangle.
    const std::int64_t band_signed = static_cast<std::int64_t>(H) - footer_offset - header_offset;
    const std::uint64_t band = band_signed > 0 ? static_cast<std::uint64_t>(band_signed) : 0;

    std::uint64_t w = 0;
    std::uint64_t h = 0;
    if (band > 0 && a > 0 && b > 0) {
        if (static_cast<float>(W) / static_cast<float>(band) >
            static_cast<float>(a) / static_cast<float>(b)) {
            w = band * a / b;
            h = band;
        } else {
            w = W;
            h = W * b / a;
        }
    }

    CropRect result{filter.top_left, {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)}};
    if (preset.second[0] == ResolutionPreset::at_start) {
        result.top_left.x = 0;
    } else if (preset.second[0] == ResolutionPreset::centred) {
        result.top_left.x = static_cast<std::int32_t>(static_cast<std::int64_t>(W / 2) -
                                                      static_cast<std::int64_t>(w / 2));
    }
    if (preset.second[1] == ResolutionPreset::at_start) {
        result.top_left.y = 0;
    } else if (preset.second[1] == ResolutionPreset::centred) {
        result.top_left.y = static_cast<std::int32_t>(std::int64_t{header_offset} +
                                                      static_cast<std::int64_t>(band / 2) -
                                                      static_cast<std::int64_t>(h / 2));
    }
    return result;
}

void FilterUI::apply_selected_preset(Kadrel2& filter) {
    const CropRect result = preset_rect(presets.at(selected), filter);
    presets["Custom"] = {ResolutionPreset::rectangle,
                         {result.top_left.x, result.top_left.y},
                         {result.dimension.w, result.dimension.h}};
    if (is_valid_rect(result.top_left, result.dimension, filter)) {
        filter.top_left = result.top_left;
        filter.dimension = result.dimension;
    }
}

void FilterUI::choose_preset(const std::string& label, Kadrel2& filter) {
    selected = label;
    apply_selected_preset(filter);
}

void FilterUI::set_header_offset(std::int32_t value, Kadrel2& filter) {
    header_offset = value;
    apply_selected_preset(filter);
}

void FilterUI::set_footer_offset(std::int32_t value, Kadrel2& filter) {
    footer_offset = value;
    apply_selected_preset(filter);
}

void FilterUI::exec_ui(Kadrel2* filter) {
    ImGui::Spacing();
    ImGui::Spacing();
    CropRect local{filter->top_left, filter->dimension};
    draw_preset_combo(selected, presets,
                      [&](const std::string& label) { choose_preset(label, *filter); });
    int header = header_offset;
    if (ImGui::DragInt("Header Offset", &header, 1.0f, 0, 0, "%d")) set_header_offset(header, *filter);
    int footer = footer_offset;
    if (ImGui::DragInt("Footer Offset", &footer, 1.0f, 0, 0, "%d")) set_footer_offset(footer, *filter);
    if (selected != "Custom") return;
    draw_custom_rect_controls(*filter, local);
}

}  // namespace velmar::v_filter
