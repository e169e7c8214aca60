/*
 * Runs a scene builder against a complete back end and saves the result as a workspace.
 * save_built_workspace installs the render backend first, hands an AppBackend to the callback and
 * then saves; build_sample_scene is one such callback. The lookup helpers throw instead of
 * returning null, so a missing object or component stops the run before the save.
 */
#include "sample_scene.hpp"

#include "backend/system/render_backend.hpp"
#include "engine/components/material_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/translation_component.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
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

// Searches the root objects only, not their children; the first match wins when names repeat.
std::shared_ptr<engine::IGameObject> find_root(AppBackend& app, const std::string& name) {
    for (auto& object : app.engine_controller->scene().scene().root_objects())
        if (object->name() == name) return object;
    throw std::runtime_error("No " + name + " in the default scene");
}

// `made` is a weak handle, locked here to set the colour; the assignment then replaces the
// object's whole material list with this one entry.
void give_material(engine::IGameObject& object, const std::string& name, const backend::Material::Color& diffuse) {
    auto made = engine::require_render_backend().material_manager().create_default_material(name);
    auto material = made.lock();
    if (!material) throw std::runtime_error("Material not made");
    material->set_diffuse(diffuse);
    required_component<engine::MaterialComponent>(object)->materials = {made};
}

// Save reports through notifications; the tools print them and fail on any.
struct ConsoleUIService final : ui::IService {
    bool failed = false;
    void show_input_box(const ui::InputBoxInfo&, std::function<void(std::vector<std::string>)>) override {}
    void disable_editor() override {}
    void enable_editor() override {}
    // Marks the run as failed whatever the kind of message, and never calls the callback.
    void show_notification(const ui::NotificationInfo& info, std::function<void(bool)>) override {
        std::fprintf(stderr, "%s: %s\n", info.title.c_str(), info.message.c_str());
        failed = true;
    }
    void select_file(const ui::FileSelectCreateInfo&) override {}
    void save_ui_state(std::string_view folder) override { std::filesystem::create_directories(folder); }
    void load_ui_state(std::string_view) override {}
};

}  // namespace

// An SDL_VIDEODRIVER already set in the environment is kept, because the last argument of setenv
// is 0.
bool save_built_workspace(const std::filesystem::path& root, const std::function<void(AppBackend&)>& build) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto made = backend::create_render_backend({});
    engine::install_render_backend(made);
    ConsoleUIService ui;
    {
        // This scope destroys the app, then the controller it points to, before the render backend
        // is released below.
        std::optional<engine_system::EngineController> controller(std::in_place);
        AppBackend app(&*controller, nullptr);
        // The lambda captures `ui` by reference, so `ui` is declared outside the scope and
        // outlives the app.
        app.set_ui_service([&ui]() -> ui::IService& { return ui; });
        build(app);
        app.save_worskpace(root.string());
    }
    engine::release_render_backend();
    return !ui.failed;
}

void build_sample_scene(AppBackend& app) {
    auto factory = app.make_primitive_factory();

    // The cube stands on the floor.
    auto floor = factory->create_plane();
    floor->set_name("Floor");
    required_component<engine::TranslationComponent>(*floor)->translate.set(1, -0.5f);
    give_material(*floor, "Floor", {0.6f, 0.6f, 0.6f, 1.0f});

    // The cube already belongs to the default scene, so it is looked up, not created.
    auto cube = find_root(app, "Cube");
    required_component<engine::TranslationComponent>(*cube)->translate.set(0, -1.5f);
    give_material(*cube, "Blue", {0.15f, 0.3f, 0.85f, 1.0f});

    auto sphere = factory->create_sphere();
    required_component<engine::TranslationComponent>(*sphere)->translate = {1.5f, 0.0f, 0.0f};
    give_material(*sphere, "Red", {0.85f, 0.2f, 0.15f, 1.0f});

    auto sun = factory->create_dir_light();
    required_component<engine::TranslationComponent>(*sun)->rotate = {0.9f, 0.5f, 0.0f};
}

}  // namespace velmar::vosk::sample
