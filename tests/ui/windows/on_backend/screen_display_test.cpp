// "Screen Display" scales the editor's window screen into its window and maps the mouse back to
// screen pixels for picking.
#include "engine/components/camera_component.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "support/capture_sink.hpp"
#include "ui/windows/screen_display.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace velmar::test {
namespace {

class ScreenDisplayTest : public PanelTest {
protected:
    // Screen components need the render back end the fixture keeps; the scene is one of the
    // test's own, holding that screen alone. The mouse is over the middle of a 640 x 480 window,
    // so over the image whenever one is drawn.
    std::vector<std::string> calls_for_screen(float width, float height);
};

// "Screen Display" in a 640 x 480 window at the top left.
void show_display(ui::ScreenDisplay& display) {
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(640, 480), ImGuiCond_Always);
    ImGui::Begin("Screen Display");
    display.run_widgets();
    ImGui::End();
}

std::vector<std::string> ScreenDisplayTest::calls_for_screen(float width, float height) {
    auto scene = engine::create_scene({});
    auto object = scene->create_object();
    object->set_name("Window Screen");
    object->add_component(std::make_shared<engine::ScreenComponent>(width, height));
    ui::ScreenDisplay display("Screen Display");
    display.app_service = service;
    display.set_scene_source([&] { return scene.get(); });
    const auto before = service->calls().size();
    const auto ui = [&] { show_display(display); };
    for (int i = 0; i < 3; ++i) {
        ImGui::GetIO().MousePos = ImVec2(320, 240);
        EXPECT_TRUE(driver.frame(ui));
    }
    const auto calls = service->calls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()};
}

bool has_cursor_call(const std::vector<std::string>& calls) {
    return std::any_of(calls.begin(), calls.end(),
                       [](const std::string& c) { return c.rfind("selection.set_cursor_position", 0) == 0; });
}

TEST_F(ScreenDisplayTest, AScreenWithoutAreaIsNeitherDrawnNorPicked) {
    const auto drawn = calls_for_screen(800.0f, 600.0f);
    const auto cursor = std::find_if(drawn.begin(), drawn.end(), [](const std::string& c) {
        return c.rfind("selection.set_cursor_position", 0) == 0;
    });
    ASSERT_NE(cursor, drawn.end());
    // The mouse is on the window's middle column, below the title bar: the screen's middle column.
    unsigned x = 0, y = 0;
    ASSERT_EQ(std::sscanf(cursor->c_str(), "selection.set_cursor_position %u %u", &x, &y), 2);
    EXPECT_EQ(x, 400u);
    EXPECT_GT(y, 200u);
    EXPECT_LT(y, 400u);

    const struct {
        float width, height;
    } empty[] = {{0.0f, 600.0f}, {800.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : empty) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_FALSE(has_cursor_call(calls_for_screen(c.width, c.height)));
    }
}

// A screen fed by a camera through a pipe, as the editor's own window screen is.
struct FedScreen {
    std::shared_ptr<engine::IGameObject> camera, screen, pipe;
};
FedScreen add_fed_screen(engine::IScene& scene, const char* name, float width, float height) {
    FedScreen made{scene.create_object(), scene.create_object(), scene.create_object()};
    made.camera->set_name(std::string(name) + " Camera");
    auto lens = std::make_shared<engine::CameraComponent>(1920u, 1080u);
    made.camera->add_component(lens);
    made.screen->set_name(name);
    auto screen = std::make_shared<engine::ScreenComponent>(width, height);
    screen->set_screen_type(0);
    made.screen->add_component(screen);
    made.pipe->add_component(std::make_shared<engine::PipeComponent>(lens, screen));
    return made;
}

class BoundScreenDisplayTest : public ScreenDisplayTest {
protected:
    void SetUp() override {
        ScreenDisplayTest::SetUp();
        display.app_service = service;
        display.set_scene_source([this] { return scene.get(); });
    }
    void TearDown() override {
        fed.clear();
        scene.reset();
        ScreenDisplayTest::TearDown();
    }
    // One frame of a `width` x `height` window; the size of the image it drew (none: zero).
    ImVec2 frame_of(float width, float height) {
        ImVec2 image(0, 0);
        EXPECT_TRUE(driver.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
            ImGui::Begin("Screen Display");
            const float start = ImGui::GetCursorPosY();
            display.run_widgets();
            // The image is the only item the widget draws.
            if (ImGui::GetCursorPosY() != start) image = ImGui::GetItemRectSize();
            ImGui::End();
        }));
        return image;
    }

    std::unique_ptr<engine::IScene> scene = engine::create_scene({});
    std::vector<FedScreen> fed;
    ui::ScreenDisplay display{"Screen Display"};
};

// The camera draws its picture at its own proportions (4:3 once bound) into a 16:9 screen: the
// picture is shown at the camera's proportions, so a sphere stays round.
TEST_F(BoundScreenDisplayTest, ThePictureKeepsItsCamerasProportionsInAnyWindow) {
    fed.push_back(add_fed_screen(*scene, "Window Screen", 1920.0f, 1080.0f));
    const struct {
        float width, height;
    } windows[] = {{640, 480}, {1200, 400}, {400, 900}, {1498, 777}};
    for (const auto& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << " x " << w.height);
        frame_of(w.width, w.height);
        const ImVec2 image = frame_of(w.width, w.height);
        ASSERT_GT(image.x, 0.0f);
        ASSERT_GT(image.y, 0.0f);
        EXPECT_NEAR(image.x / image.y, 4.0f / 3.0f, 0.01f);
        // It fills the window's content one way.
        const ImVec2 content(w.width - 2 * ImGui::GetStyle().WindowPadding.x, 0);
        EXPECT_TRUE(image.x <= content.x + 0.5f);
    }
    const auto lens = engine::component_of<engine::CameraComponent>(*fed[0].camera);
    EXPECT_EQ(lens->dimension(), (std::pair<std::uint32_t, std::uint32_t>{2400, 1800}));
    // A camera given other proportions (the resolution panel) is followed.
    lens->set_dimension(1600, 400);
    EXPECT_NEAR(frame_of(1200, 800).x / frame_of(1200, 800).y, 4.0f, 0.02f);
}

// The shown screen deleted, or replaced by a workspace load: the next screen is found and shown.
TEST_F(BoundScreenDisplayTest, AScreenThatHasGoneIsReplacedByTheNextOneFound) {
    fed.push_back(add_fed_screen(*scene, "First", 1920.0f, 1080.0f));
    ScopedCapture log("");
    frame_of(640, 480);
    ASSERT_EQ(display.screen_object(), fed[0].screen);
    ASSERT_EQ(display.camera_object(), fed[0].camera);

    ASSERT_TRUE(scene->remove_object(fed[0].screen));
    ASSERT_TRUE(scene->remove_object(fed[0].camera));
    ASSERT_TRUE(scene->remove_object(fed[0].pipe));
    fed.clear();
    EXPECT_EQ(frame_of(640, 480).x, 0.0f);  // nothing to show meanwhile
    EXPECT_FALSE(display.screen_object());
    frame_of(640, 480);

    fed.push_back(add_fed_screen(*scene, "Second", 800.0f, 600.0f));
    frame_of(640, 480);
    EXPECT_EQ(display.screen_object(), fed[0].screen);
    EXPECT_EQ(display.camera_object(), fed[0].camera);
    EXPECT_GT(frame_of(640, 480).x, 0.0f);
    EXPECT_TRUE(log.sink().contains("Selecting First for Screen Display"));
    EXPECT_TRUE(log.sink().contains("Selecting Second for Screen Display"));
}

// The left Control key flies the camera from any window, but not while a text field takes the
// keyboard: there Ctrl+A selects the text, and T is a letter.
TEST_F(BoundScreenDisplayTest, CtrlKeysInATextFieldLeaveTheCameraAlone) {
    fed.push_back(add_fed_screen(*scene, "Window Screen", 1920.0f, 1080.0f));
    auto place = std::make_shared<engine::TranslationComponent>();
    fed[0].camera->add_component(place);
    char text[32] = "name";
    const auto ui = [&] {
        show_display(display);
        ImGui::SetNextWindowPos(ImVec2(700, 0), ImGuiCond_Always);
        ImGui::Begin("Props");
        ImGui::InputText("Name", text, sizeof(text));
        ImGui::End();
    };
    ASSERT_TRUE(driver.frame(ui));
    ASSERT_TRUE(driver.press("Props", "Name"));
    GImGui->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    driver.frame(ui);
    driver.frame(ui);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    auto* selection = service->action_tasks()->selection();
    ASSERT_TRUE(selection->is_move_mode());

    ImGuiIO& io = ImGui::GetIO();
    const auto hold = [&](bool down) {
        for (const auto key : {input::Key_code::LeftControl, input::Key_code::A, input::Key_code::T,
                               input::Key_code::Left})
            io.KeysDown[static_cast<int>(key)] = down;
        io.KeyCtrl = down;
    };
    hold(true);
    for (int i = 0; i < 3; ++i) driver.frame(ui);
    EXPECT_EQ(place->translate, glm::vec3(0.0f));
    EXPECT_EQ(place->rotate, glm::vec3(0.0f));
    EXPECT_TRUE(selection->is_move_mode());
    hold(false);
    driver.frame(ui);

    // The field left, the focus still on its window: Ctrl+A flies the camera sideways.
    ImGui::ClearActiveID();
    driver.frame(ui);
    driver.frame(ui);
    ASSERT_FALSE(ImGui::GetIO().WantTextInput);
    hold(true);
    for (int i = 0; i < 3; ++i) driver.frame(ui);
    hold(false);
    EXPECT_GT(place->translate.get().x, 0.0f);
    EXPECT_GT(place->rotate.get().y, 0.0f);
    EXPECT_FALSE(selection->is_move_mode());
}

}  // namespace
}  // namespace velmar::test
