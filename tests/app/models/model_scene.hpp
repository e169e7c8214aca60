#pragma once
// The back end's scene with nothing in front of the camera but what a test imports: a sun, a
// camera on the editor's screen pipe, and the engine's render system on a clock that moves a
// second a tick.
#include "app/backend/backend_fixture.hpp"

#include "engine/components/camera_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "engine/render_sync/engine_render_system.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::test {

inline std::vector<std::shared_ptr<engine::IGameObject>> with_descendants(
    const std::shared_ptr<engine::IGameObject>& root) {
    std::vector<std::shared_ptr<engine::IGameObject>> all{root};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (auto& child : all[i]->children()) all.push_back(std::move(child));
    return all;
}

class ModelSceneTest : public AppBackendTest {
protected:
    void SetUp() override {
        AppBackendTest::SetUp();
        auto& scene = controller->scene();
        // The default scene's cube would stand in front of every model.
        for (auto& root : scene.scene().root_objects()) {
            if (root != app->editor_canvas.camera_object && root != app->editor_canvas.pipe_object &&
                root != app->editor_canvas.screen_object)
                scene.remove_object(root);
        }
        auto sun = scene.create_object("Sun", nullptr);
        sun->add_component(std::make_shared<engine::TranslationComponent>());
        auto light = std::make_shared<engine::LightComponent>();
        light->set_direction({0.3f, -0.4f, 1.0f});
        sun->add_component(light);

        camera = std::make_shared<engine::CameraComponent>(320, 240);
        auto eye = scene.create_object("Eye", nullptr);
        auto place = std::make_shared<engine::TranslationComponent>();
        place->translate = {0.0f, 0.0f, -3.0f};
        eye->add_component(place);
        eye->add_component(camera);
        screen = std::make_shared<engine::ScreenComponent>(320.0f, 240.0f);
        eye->add_component(screen);
        pipe = std::make_shared<engine::PipeComponent>(camera, screen);
        // The engine's render system in the application's configuration, on a clock that moves a
        // second a tick so every tick sees the scene as it is now.
        render.emplace(scene.scene().controller().systems().object_query(), [this] { return now += 1'000'000'000; });
    }
    void TearDown() override {
        render.reset();
        pipe.reset();
        screen.reset();
        camera.reset();
        AppBackendTest::TearDown();
    }

    // Ticks of the render system; the first exception is the failure.
    std::string frames(int count) {
        try {
            for (int i = 0; i < count; ++i) render->update();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    std::int64_t now = 0;
    std::shared_ptr<engine::CameraComponent> camera;
    std::shared_ptr<engine::ScreenComponent> screen;
    std::shared_ptr<engine::PipeComponent> pipe;
    std::optional<engine::RenderSystem> render;
};

}  // namespace velmar::test
