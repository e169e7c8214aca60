// The translation and graphics panels.
#include "engine/components/graphics_component.hpp"
#include "engine/components/translation_component.hpp"
#include "ui/panels/component_panels.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

constexpr float to_degrees = 57.29578f;
constexpr float to_radians = 0.017453292f;

}  // namespace

void Translation::render(const std::shared_ptr<engine::TranslationComponent>& component) {
    glm::vec3 position = component->translate;
    glm::vec3 scale = component->scale;
    const glm::vec3 degrees = component->rotate.get() * to_degrees;
    glm::vec3 rotation = degrees;
    ImGui::DragFloat3("Position", &position.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::DragFloat3("Rotate(deg)", &rotation.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::DragFloat3("Scale", &scale.x, 1.0f, 0.0f, 0.0f, "%.3f");
    component->translate = position;
    component->scale = scale;
    // An untouched rotation is never taken to degrees and back.
    if (rotation != degrees) component->rotate = rotation * to_radians;
}

void Graphics::render(const std::shared_ptr<engine::GraphicsComponent>& component) {
    bool enabled = component->enabled();
    if (ImGui::Checkbox("Graphics Enabled", &enabled)) component->set_enabled(enabled);
}

}  // namespace velmar::ui
