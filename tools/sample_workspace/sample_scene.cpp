#include "sample_scene.hpp"

#include "engine/components/material_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/translation_component.hpp"

#include <stdexcept>
#include <string>

namespace velmar::vosk::sample {
namespace {

template <class T>
std::shared_ptr<T> required_component(engine::IGameObject& object) {
    auto found = engine::component_of<T>(object);
    if (!found) throw std::runtime_error("Sample object lacks a component");
    return found;
}

std::shared_ptr<engine::IGameObject> find_root(AppBackend& app, const std::string& name) {
    for (auto& object : app.engine_controller->scene().scene().root_objects())
        if (object->name() == name) return object;
    throw std::runtime_error("No " + name + " in the default scene");
}

void give_material(engine::IGameObject& object, const std::string& name, const backend::Material::Color& diffuse) {
    auto made = engine::require_render_backend().material_manager().create_default_material(name);
    auto material = made.lock();
    if (!material) throw std::runtime_error("Material not made");
    material->set_diffuse(diffuse);
    required_component<engine::MaterialComponent>(object)->materials = {made};
}

}  // namespace

void build_sample_scene(AppBackend& app) {
    auto factory = app.make_primitive_factory();

    // The cube stands on the floor.
    auto floor = factory->create_plane();
    floor->set_name("Floor");
    required_component<engine::TranslationComponent>(*floor)->translate.y = -0.5f;
    give_material(*floor, "Floor", {0.6f, 0.6f, 0.6f, 1.0f});

    auto cube = find_root(app, "Cube");
    required_component<engine::TranslationComponent>(*cube)->translate.x = -1.5f;
    give_material(*cube, "Blue", {0.15f, 0.3f, 0.85f, 1.0f});

    auto sphere = factory->create_sphere();
    required_component<engine::TranslationComponent>(*sphere)->translate = {1.5f, 0.0f, 0.0f};
    give_material(*sphere, "Red", {0.85f, 0.2f, 0.15f, 1.0f});

    auto sun = factory->create_dir_light();
    required_component<engine::TranslationComponent>(*sun)->rotate = {0.9f, 0.5f, 0.0f};
}

}  // namespace velmar::vosk::sample
