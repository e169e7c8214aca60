// The camera and screen panels: a resolution chosen from presets or typed in.
#include "engine/components/camera_component.hpp"
#include "engine/components/screen_component.hpp"
#include "ui/panels/component_panels.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

constexpr const char* custom = "Custom";

// The combo box over the presets; the label chosen this frame, or null.
const std::pair<const std::string, Resolution>* preset_combo(const std::map<std::string, Resolution>& presets,
                                                             std::string& selected) {
    const std::pair<const std::string, Resolution>* chosen = nullptr;
    if (ImGui::BeginCombo("Select Resolution", selected.c_str())) {
        for (const auto& entry : presets) {
            if (ImGui::Selectable(entry.first.c_str(), entry.first == selected)) {
                selected = entry.first;
                chosen = &entry;
            }
        }
        ImGui::EndCombo();
    }
    return chosen;
}

// Two typed numbers; a size only when they changed this frame and are valid.
std::optional<Resolution> resolution_field(const char* label, const Resolution& shown) {
    int typed[2] = {shown.first, shown.second};
    if (!ImGui::InputInt2(label, typed)) return std::nullopt;
    const Resolution size(typed[0], typed[1]);
    if (!valid_resolution(size)) return std::nullopt;
    return size;
}

}  // namespace

const std::map<std::string, Resolution>& resolution_presets() {
    static const std::map<std::string, Resolution> presets{
        {"Custom", {800, 600}},           {"FHD, 1920x1080", {1920, 1080}},   {"HD+, 1600x900", {1600, 900}},
        {"HD, 1280x720", {1280, 720}},    {"High Res, 2400x1800", {2400, 1800}}, {"SVGA, 800x600", {800, 600}},
        {"SXGA+, 1400x1050", {1400, 1050}}, {"SXGA, 1280x1024", {1280, 1024}}, {"WXGA+, 1440x900", {1440, 900}},
        {"WXGA1, 1366x768", {1366, 768}}, {"WXGA2, 1280x800", {1280, 800}},   {"XGA, 1024x768", {1024, 768}},
    };
    return presets;
}

bool valid_resolution(const Resolution& size) {
    const auto ok = [](std::int32_t v) { return v >= 2 && v <= 9999; };
    return ok(size.first) && ok(size.second);
}

CameraProp::CameraProp() : presets(resolution_presets()), selected("High Res, 2400x1800") {}

void CameraProp::render(const std::shared_ptr<engine::CameraComponent>& component) {
    engine::CameraComponent& camera = *component;
    const auto set_camera = [&](const Resolution& size) {
        camera.set_dimension(static_cast<std::uint32_t>(size.first), static_cast<std::uint32_t>(size.second));
    };
    const auto current = [&] {
        const auto [w, h] = camera.dimension();
        return Resolution(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
    };
    // While a preset is chosen the camera keeps it, whoever changed it meanwhile.
    if (selected != custom) {
        const auto it = presets.find(selected);
        if (it != presets.end() && it->second != current() && valid_resolution(it->second)) set_camera(it->second);
    }
    Resolution edit = current();
    ImGui::Spacing();
    if (const auto* chosen = preset_combo(presets, selected); chosen && valid_resolution(chosen->second)) {
        set_camera(chosen->second);
        edit = chosen->second;
    }
    if (selected == custom) {
        if (const auto typed = resolution_field("Dimension", edit)) set_camera(*typed);
    }

    float near_plane = camera.near_plane();
    float far_plane = camera.far_plane();
    ImGui::Spacing();
    if (ImGui::InputFloat("Near Plane", &near_plane, 0.05f, 0.0f, "%.2f")) camera.set_near_plane(near_plane);
    ImGui::Spacing();
    if (ImGui::InputFloat("Far Plane", &far_plane, 0.05f, 0.0f, "%.2f")) camera.set_far_plane(far_plane);
}

ScreenProp::ScreenProp() : presets(resolution_presets()), selected("FHD, 1920x1080") {}

void ScreenProp::render(const std::shared_ptr<engine::ScreenComponent>& component) {
    engine::ScreenComponent& screen = *component;
    const auto set_screen = [&](const Resolution& size) {
        screen.set_size(static_cast<float>(size.first), static_cast<float>(size.second));
    };
    // Only the first screen the panel ever shows takes the starting preset.
    if (!applied) {
        const auto it = presets.find(selected);
        if (it != presets.end()) set_screen(it->second);
        applied = true;
    }
    const auto [w, h] = screen.size();
    Resolution edit(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
    ImGui::Spacing();
    if (const auto* chosen = preset_combo(presets, selected); chosen && valid_resolution(chosen->second)) {
        set_screen(chosen->second);
        edit = chosen->second;
    }
    ImGui::Spacing();
    if (selected == custom) {
        if (const auto typed = resolution_field("Resolution", edit)) set_screen(*typed);
    }
}

}  // namespace velmar::ui
