/*
 * Checks what an AppBackend holds right after the fixture builds it, and what its close button
 * asks. The first test goes from the root names to the objects kept in editor_canvas and on to
 * their components, ending with the pipe that joins camera and screen. The second calls the
 * recorded answer of the close box by hand, then runs the controller's loop.
 */
#include "backend_fixture.hpp"

#include "engine/components/camera_component.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"

#include <glm/trigonometric.hpp>
#include <gmock/gmock.h>

namespace velmar::test {
namespace {

using ::testing::ElementsAre;

// The cast is unchecked and relies on get_component returning the type it was asked for. A missing
// component stays null, so a test can assert on it; the object itself must not be null.
template <class T>
std::shared_ptr<T> part(const std::shared_ptr<engine::IGameObject>& object) {
    return std::static_pointer_cast<T>(object->get_component(typeid(T)));
}

TEST_F(AppBackendTest, StartsWithTheEditorObjectsThenTheDefaultScene) {
    EXPECT_THAT(root_names(), ElementsAre("Main Camera", "Window Screen", "Editor Pipe", "Cube", "Spot Light"));
    // The workspace sees only the user's objects.
    std::vector<std::string> workspace_names;
    for (auto& object : app->workspace_holder.scene().root_objects()) workspace_names.push_back(object->name());
    EXPECT_THAT(workspace_names, ElementsAre("Cube", "Spot Light"));

    auto& canvas = app->editor_canvas;
    auto camera_place = part<engine::TranslationComponent>(canvas.camera_object);
    ASSERT_TRUE(camera_place);
    EXPECT_EQ(camera_place->translate, glm::vec3(0.0f, 1.9f, -10.0f));
    auto camera = part<engine::CameraComponent>(canvas.camera_object);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->dimension(), std::make_pair(1920u, 1080u));
    auto screen = part<engine::ScreenComponent>(canvas.screen_object);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->screen_type(), 0);
    auto pipe = part<engine::PipeComponent>(canvas.pipe_object);
    ASSERT_TRUE(pipe);
    // Pointers are compared: the pipe must refer to these very components, not to equal ones.
    EXPECT_EQ(pipe->camera(), camera);
    EXPECT_EQ(pipe->screen(), screen);
    EXPECT_NE(canvas.selection_filter, nullptr);

    auto light = controller->scene().find_object("Spot Light");
    auto light_place = part<engine::TranslationComponent>(light);
    EXPECT_EQ(light_place->translate, glm::vec3(0.0f, 2.5f, -7.5f));
    // The angle is kept in radians, about 0.436 here, so turning it back to degrees needs a
    // tolerance.
    EXPECT_NEAR(glm::degrees(light_place->rotate.get().x), 25.0f, 1e-4f);
    EXPECT_EQ(light_place->rotate.get().y, 0.0f);
    EXPECT_EQ(light_place->scale, glm::vec3(1.0f));

    // Before the pipe draws, the gizmo does not exist: move, and nothing kept.
    EXPECT_EQ(app->get_gizmo_mode(), 0u);
    EXPECT_EQ(app->set_gizmo_mode(2u), 2u);
    EXPECT_FALSE(app->get_workspace_ui_dir());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(AppBackendTest, CloseAsksAndOnlyYesStopsTheEngine) {
    app->close_button_triggered();
    ASSERT_EQ(ui.shown.size(), 1u);
    const auto& box = ui.shown[0].info;
    EXPECT_EQ(box.title, "Application Close");
    EXPECT_EQ(box.message, "Do you want to close the Application?");
    EXPECT_EQ(box.first_button, "Yes");
    EXPECT_EQ(box.second_button, "No");
    // Both answers go through one callback; without a stop from the second, run() would keep
    // looping.
    ui.shown[0].answer(false);
    ui.shown[0].answer(true);
    // A stopped loop returns before its first tick.
    controller->run();
}

}  // namespace
}  // namespace velmar::test
