#include "backend/core/backend_errors.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/system/transform_pipe.hpp"
#include "engine/selection/axis_draw.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/selection/selection_filter.hpp"
#include "engine/components/translation_component.hpp"
#include "selection_fixture.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <gtest/gtest.h>

namespace velmar::engine::test {
namespace {

// A mouse the test moves and clicks.
struct Mouse {
    std::uint32_t x = 0, y = 0;
    bool held = false;
    bool click = false;

    SelectionInput input() {
        return {[this] { return std::pair{x, y}; }, [this] { return held; },
                [this] { return std::exchange(click, false); }};
    }
};

class SelectionTest : public SelectionFixture {
protected:
    // One engine tick as the pipe would run it: the render system, then the filter on the
    // camera's image.
    void tick(RenderSystem& system, SelectionFilter& filter, const backend::Camera& camera,
              const backend::Screen& screen, const backend::Filter::PassTarget& target) {
        system.update();
        EXPECT_EQ(filter.process(camera, screen, target).colors, target.colors);
    }
};

// Looking along +z from the origin, a unit box at x = −2, z = 5 covers about columns 634–724 of a
// 1000 × 500 image; at x = +2 about 276–366.
TEST_P(SelectionTest, AClickSelectsTheObjectUnderItOnTheThirdTickAndBackgroundUnselects) {
    velmar::test::ScopedCapture engine_log("engine");
    auto hidden = boxes("Hidden", {0, 0, 5});
    std::static_pointer_cast<GraphicsComponent>(hidden->get_component(typeid(GraphicsComponent)))->set_enabled(false);
    auto first = boxes("First", {2, 0, 5}, 2);  // two meshes, both its own
    auto second = boxes("Second", {-2, 0, 5});
    RenderSystem system(query());
    auto& cam = camera(1000, 500);
    FakeScreen screen(1000.9f, 500.4f);
    const auto target = image(1000, 500);

    SelectionFilter filter(system);
    EXPECT_THROW(filter.set_callbacks({}), backend::excpt::InvalidFlowError);
    filter.init(std::make_unique<DeviceOnlyCommon>(*render_backend()->device));
    Mouse mouse;
    filter.set_callbacks(mouse.input());
    std::vector<std::shared_ptr<IGameObject>> heard;
    filter.set_on_select([&](const std::shared_ptr<IGameObject>& object) { heard.push_back(object); });

    const auto click_and_wait = [&](std::uint32_t x, std::uint32_t y) {
        mouse.x = x;
        mouse.y = y;
        mouse.click = true;
        tick(system, filter, cam, screen, target);  // the click asks for the pick
        tick(system, filter, cam, screen, target);
        tick(system, filter, cam, screen, target);
        EXPECT_TRUE(heard.empty()) << "answered before the third tick";
        tick(system, filter, cam, screen, target);
    };

    click_and_wait(679, 250);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], second);
    EXPECT_EQ(filter.selected(), second);
    EXPECT_TRUE(engine_log.contains("Select Object for Second", spdlog::level::info));
    EXPECT_TRUE(engine_log.contains("Select Object Callback Set for Camera 1", spdlog::level::info));
    velmar::test::write_test_png("selection_second_" + level(), read(target.colors[0]));

    heard.clear();
    click_and_wait(321, 250);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], first);

    heard.clear();
    engine_log.sink().clear();
    click_and_wait(500, 250);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], nullptr);
    EXPECT_EQ(filter.selected(), nullptr);
    EXPECT_TRUE(engine_log.contains("Unselect Object ", spdlog::level::info));

    // On the border: no number either.
    heard.clear();
    click_and_wait(0, 250);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], nullptr);
}

TEST_P(SelectionTest, TheHighlightIsDrawnOverTheImageAndAnswersOutliveTheFilter) {
    auto object = boxes("Box", {0, 0, 5});
    RenderSystem system(query());
    auto& cam = camera(64, 64);
    FakeScreen screen(64, 64);
    const auto target = image(64, 64);

    auto filter = std::make_unique<SelectionFilter>(system);
    filter->init(std::make_unique<DeviceOnlyCommon>(*render_backend()->device));
    EXPECT_THROW(filter->process(cam, screen, {{}, target.depth}), std::out_of_range);
    filter->select_object(object);
    Mouse mouse;
    filter->set_callbacks(mouse.input());
    tick(system, *filter, cam, screen, target);
    const auto pixels = read(target.colors[0]);
    velmar::test::write_test_png("selection_highlight_" + level(), pixels);
    // The empty image with 30 % green over it twice (front and back faces, no depth test), away
    // from the gizmo's handles on the box's centre lines: 1 − 0.7² of full green.
    const std::uint8_t* p = pixels.data.data() + 27 * pixels.meta.row_step + 27 * 4;
    EXPECT_NEAR(p[1], 130, 2);
    EXPECT_EQ(p[0], 0);

    // A pick still pending when the filter goes answers into nothing.
    mouse.x = mouse.y = 32;
    mouse.click = true;
    tick(system, *filter, cam, screen, target);
    filter.reset();
    for (int i = 0; i < 3; ++i) system.update();
    EXPECT_FALSE(rs().pick_request().pending);
}

TEST_P(SelectionTest, DraggingTheXHandleMovesAlongWorldXByATenthOfThePixels) {
    velmar::test::ScopedCapture engine_log("engine");
    auto object = boxes("Box", {0, 0, 5});
    auto translation = std::static_pointer_cast<TranslationComponent>(object->get_component(typeid(TranslationComponent)));
    RenderSystem system(query());
    auto& cam = camera(800, 800);
    FakeScreen screen(800, 800);
    const auto target = image(800, 800);
    SelectionFilter filter(system);
    filter.init(std::make_unique<DeviceOnlyCommon>(*render_backend()->device));
    Mouse mouse;
    filter.set_callbacks(mouse.input());
    filter.select_object(object);

    // The x handle (green) runs from the box's centre towards world +x, the image's left: its
    // shaft's middle is near column 350, row 400.
    mouse.x = 350;
    mouse.y = 400;
    tick(system, filter, cam, screen, target);  // draws the handles
    mouse.held = true;
    // An image without area maps no pixel (nor divides by its size): no handle, no drag.
    const FakeScreen empty(0.5f, 800);
    tick(system, filter, cam, empty, target);
    EXPECT_FALSE(filter.gizmo()->dragging());
    tick(system, filter, cam, screen, target);  // the hit test sees them: the drag starts
    ASSERT_TRUE(filter.gizmo()->dragging());
    EXPECT_TRUE(engine_log.contains("Axis Selected", spdlog::level::debug));
    mouse.x += 50;
    mouse.y += 50;
    tick(system, filter, cam, screen, target);
    EXPECT_NEAR(translation->translate.x, 5.0f, 1e-4f);
    EXPECT_NEAR(translation->translate.y, 0.0f, 1e-6f);
    EXPECT_NEAR(translation->translate.z, 5.0f, 1e-5f);
    velmar::test::write_test_png("gizmo_drag_" + level(), read(target.colors[0]));

    mouse.held = false;
    tick(system, filter, cam, screen, target);
    EXPECT_FALSE(filter.gizmo()->dragging());
    EXPECT_TRUE(engine_log.contains("Axis No Select", spdlog::level::debug));
}

// The whole way: the filter sits in a camera's pipe to a texture screen and runs inside the back
// end's frame, after the frame's pick step.
TEST_P(SelectionTest, InACameraPipeTheClickIsAnsweredThreeFramesLater) {
    boxes("First", {2, 0, 5}, 2);
    auto second = boxes("Second", {-2, 0, 5});
    RenderSystem system(query());
    auto& cam = camera(1000, 500);
    auto [screen_id, screen] = rs().screen_service().create();
    screen.get().width = 1000;
    screen.get().height = 500;
    auto [pipe_id, pipe] = rs().transform_service().create();
    pipe.get().set_camera(cam);
    pipe.get().set_screen(screen.get());

    auto owned = std::make_unique<SelectionFilter>(system);
    SelectionFilter& filter = *owned;
    pipe.get().add_filter(std::move(owned));
    Mouse mouse{679, 250, false, true};
    filter.set_callbacks(mouse.input());
    std::vector<std::shared_ptr<IGameObject>> heard;
    filter.set_on_select([&](const std::shared_ptr<IGameObject>& object) { heard.push_back(object); });

    int clicked_at = -1, answered_at = -1;
    for (int tick = 0; tick < 30 && answered_at < 0; ++tick) {
        system.update();
        if (clicked_at < 0 && !mouse.click) clicked_at = tick;
        if (!heard.empty()) answered_at = tick;
    }
    ASSERT_GE(clicked_at, 0) << "the pipe never ran the filter";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], second);
    EXPECT_EQ(answered_at - clicked_at, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, SelectionTest,
                         ::testing::Values(gpu::D3D_FEATURE_LEVEL_11_0, gpu::D3D_FEATURE_LEVEL_10_0), level_name);

}  // namespace
}  // namespace velmar::engine::test
