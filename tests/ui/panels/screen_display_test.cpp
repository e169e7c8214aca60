// "Screen Display" scales the editor's window screen into its window and maps the mouse back to
// screen pixels for picking.
#include "engine/scene.hpp"
#include "engine/screen_component.hpp"
#include "panel_fixture.hpp"
#include "ui/screen_display.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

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

std::vector<std::string> ScreenDisplayTest::calls_for_screen(float width, float height) {
    auto scene = engine::create_scene({});
    auto object = scene->create_object();
    object->set_name("Window Screen");
    object->add_component(std::make_shared<engine::ScreenComponent>(width, height));
    ui::ScreenDisplay display("Screen Display");
    display.app_service = service;
    display.set_scene_source([&] { return scene.get(); });
    const auto before = service->calls().size();
    const auto ui = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(640, 480), ImGuiCond_Always);
        ImGui::Begin("Screen Display");
        display.run_widgets();
        ImGui::End();
    };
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

}  // namespace
}  // namespace velmar::test
