/*
 * Draws the property panel of a light: colour, intensity and two switches, then sliders chosen by
 * the light's type number. Each widget takes its value from the component in the same frame and
 * writes back through a setter, so changes made elsewhere show up without any syncing. The one
 * thing the panel itself remembers is the colour to go back to.
 */
#include "engine/components/light_component.hpp"
#include "ui/panels/component_panels.hpp"

#include <imgui.h>

namespace velmar::vosk {

namespace {

// Calls `set` only in a frame where the user moved the slider. The bounds arrive as minimum,
// maximum and are swapped for float_slider, which wants the maximum first.
template <class Get, class Set>
void slider(const char* label, float minimum, float maximum, Get get, Set set) {
    const auto [changed, value] = velmar::ui::float_slider(label, get(), maximum, minimum);
    if (changed) set(value);
}

}  // namespace

void Light::render(const std::shared_ptr<engine::LightComponent>& component) {
    // The component must not be null; it is dereferenced unchecked.
    engine::LightComponent& light = *component;
    ImGui::TextUnformatted("Light Component ");
    const auto rgb = light.color();
    const velmar::ui::Color4 color =
        velmar::ui::light_color_picker("LL", {rgb[0], rgb[1], rgb[2], 0.0f}, previous_color, "light color", 0);
    // Runs every frame, changed or not. The light has three channels, so the fourth value is 0 on
    // the way in and dropped here.
    light.set_color({color[0], color[1], color[2]});

    slider("Intensity", 0.0f, 1.0f, [&] { return light.intensity(); }, [&](float v) { light.set_intensity(v); });
    bool on = light.light_on();
    if (ImGui::Checkbox("Light ON", &on)) light.set_light_on(on);
    bool shadows = light.shadow_enabled();
    if (ImGui::Checkbox("Shadow Enabled", &shadows)) light.set_shadow_enabled(shadows);

    // Types other than 1 and 2 get no further sliders.
    if (light.type() == 1) {
        slider("Constant", 0.0f, 10.0f, [&] { return light.constant_factor(); },
               [&](float v) { light.set_constant_factor(v); });
        slider("Linear", 0.0f, 5.0f, [&] { return light.linear_factor(); }, [&](float v) { light.set_linear_factor(v); });
        slider("Quadratic", 0.0f, 1.0f, [&] { return light.quadratic_factor(); },
               [&](float v) { light.set_quadratic_factor(v); });
    } else if (light.type() == 2) {
        // With a stored cutoff of 40, the outer slider below runs from 40 to 180.
        slider("CutOff", 0.0f, 180.0f, [&] { return light.cutoff(); }, [&](float v) { light.set_cutoff(v); });
        // Read again: this frame's cutoff is the outer cone's lower bound.
        slider("outer CutOff", light.cutoff(), 180.0f, [&] { return light.outer_cutoff(); },
               [&](float v) { light.set_outer_cutoff(v); });
    }
}

}  // namespace velmar::vosk
