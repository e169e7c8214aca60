/*
 * Builds the camera, screen and pipe objects through which the editor views a scene, and fills a
 * new scene with a cube and a light. The constructor creates everything in one pass: camera and
 * screen first, then the pipe that joins their components, then the selection filter on the pipe.
 * From then on, the filter's callback feeds selected_object, which other code reads.
 */
#include "app/backend/editor_canvas.hpp"

#include "engine/components/camera_component.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/scene_edit/primitive_factory.hpp"
#include "utils/logging/app_logger.hpp"

#include <cstdlib>
#include <typeindex>

namespace velmar::vosk {

namespace {

std::shared_ptr<engine::IGameObject> named_object(engine::IScene& scene, const char* name) {
    auto object = scene.create_object();
    object->set_name(name);
    return object;
}

}  // namespace

Editor3DCanvas::Editor3DCanvas(engine::IScene* scene_in) : scene(scene_in) {
    // A null scene ends the program in every build, since no member could work without one.
    if (!scene) std::abort();
    init_editor();
}

// Only the references held here are dropped; the scene is not asked to remove the objects.
Editor3DCanvas::~Editor3DCanvas() {
    screen_object.reset();
    pipe_object.reset();
    camera_object.reset();
    selected_object.reset();
}

void Editor3DCanvas::init_editor() {
    if (!scene) std::abort();

    auto camera = named_object(*scene, "Main Camera");
    auto camera_place = std::make_shared<engine::TranslationComponent>();
    camera_place->translate = {0.0f, 1.9f, -10.0f};
    camera->add_component(camera_place);
    camera->add_component(std::make_shared<engine::CameraComponent>(1920u, 1080u));

    auto screen = named_object(*scene, "Window Screen");
    screen->add_component(std::make_shared<engine::TranslationComponent>());
    auto screen_part = std::make_shared<engine::ScreenComponent>(1920.0f, 1080.0f);
    screen->add_component(screen_part);
    screen_part->set_screen_type(0);

    auto pipe = named_object(*scene, "Editor Pipe");
    // The pipe takes the components themselves, so both must already be attached to their objects.
    auto pipe_part = std::make_shared<engine::PipeComponent>(engine::component_of<engine::CameraComponent>(*camera),
                                                             engine::component_of<engine::ScreenComponent>(*screen));
    pipe->add_component(pipe_part);
    // Without a registered render system the pipe gets no filter, selection_filter stays null and
    // picking never changes the selection.
    if (auto found = scene->controller().systems().find_by_type(typeid(engine::RenderSystem))) {
        auto filter = std::make_unique<engine::SelectionFilter>(*static_cast<engine::RenderSystem*>(*found));
        // The raw pointer is taken before the move, because the unique_ptr is empty once the pipe
        // part owns the filter.
        selection_filter = filter.get();
        pipe_part->add_filter(std::move(filter));
    }

    camera_object = std::move(camera);
    pipe_object = std::move(pipe);
    screen_object = std::move(screen);
    if (selection_filter) {
        // The callback holds this canvas by address, which is one reason the class can be neither
        // copied nor assigned.
        selection_filter->set_on_select(
            [this](const std::shared_ptr<engine::IGameObject>& object) { selected_object = object; });
    }
    utils::app_logger()->info("Editor Objects Add");
}

void create_default_scene(SceneModel& context, DefaultMaterialProvider& materials) {
    PrimitiveFactory factory(context, materials);
    factory.create_cube();
    auto light = factory.create_spot_light();
    auto place = engine::component_of<engine::TranslationComponent>(*light);
    // Indices 1 and 2 are y and z; x keeps the value the factory gave it.
    place->translate.set(1, 2.5f);
    place->translate.set(2, -7.5f);
    // Radians about the x axis: 0.4363323 * 180 / pi is about 25 degrees.
    place->rotate = {0.4363323f, 0.0f, 0.0f};
}

}  // namespace velmar::vosk
