#pragma once
// Adding a default-made component of one type to an object, and the object's 3D-template slots.
#include "engine/scene/game_object.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"

#include <memory>
#include <vector>

namespace velmar::vosk {

// A new T added to the object and handed back.
template <class T>
std::shared_ptr<T> add_default_component(engine::IGameObject& object) {
    auto component = std::make_shared<T>();
    object.add_component(component);
    return component;
}

inline std::shared_ptr<engine::TranslationComponent> add_translation_component(engine::IGameObject& object) {
    return add_default_component<engine::TranslationComponent>(object);
}
inline std::shared_ptr<engine::GraphicsComponent> add_graphics_component(engine::IGameObject& object) {
    return add_default_component<engine::GraphicsComponent>(object);
}
// Makes its light record in the installed render back end.
inline std::shared_ptr<engine::LightComponent> add_light_component(engine::IGameObject& object) {
    return add_default_component<engine::LightComponent>(object);
}
inline std::shared_ptr<engine::MaterialComponent> add_material_component(engine::IGameObject& object) {
    return add_default_component<engine::MaterialComponent>(object);
}
inline std::shared_ptr<engine::MeshComponent> add_mesh_component(engine::IGameObject& object) {
    return add_default_component<engine::MeshComponent>(object);
}

// In the object's component order.
inline std::vector<std::shared_ptr<Template3DComponent>> get_template_3d_components(const engine::IGameObject& object) {
    return engine::get_components<Template3DComponent>(object);
}

}  // namespace velmar::vosk
