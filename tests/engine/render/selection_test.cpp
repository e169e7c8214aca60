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

#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmar::engine::test {
namespace {

// A mouse the test moves and clicks.
struct Mouse {
    std::uint32_t x = 0, y = 0;
    bool held = false;
    bool click = false;
    float view_scale = 1.0f;

    SelectionInput input() {
        return {[this] { return std::pair{x, y}; }, [this] { return held; },
                [this] { return std::exchange(click, false); }, [this] { return view_scale; }};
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

// Where a point of the world lands on the camera's image, in its pixels (y down).
glm::vec2 on_image(const backend::Camera& camera, const glm::vec3& point) {
    const glm::vec4 clip = backend::scene_projection(camera) * backend::camera_view(camera) * glm::vec4(point, 1.0f);
    return {(clip.x / clip.w + 1.0f) * 0.5f * float(camera.width), (1.0f - clip.y / clip.w) * 0.5f * float(camera.height)};
}

// The pixels of one handle on the gizmo's image: where it starts out of the three handles' crowd
// (its pixel nearest to the middle of its own pixels) and the way it points from the object.
struct HandleOnImage {
    glm::vec2 grab{0.0f};
    glm::vec2 direction{0.0f};
};
std::optional<HandleOnImage> find_handle(const utils::Image& image, int axis, const glm::vec2& origin) {
    std::vector<glm::vec2> pixels;
    for (std::uint32_t y = 0; y < image.meta.size.height; ++y)
        for (std::uint32_t x = 0; x < image.meta.size.width; ++x) {
            const std::uint8_t* p = image.data.data() + y * image.meta.row_step + x * 4;
            const auto axes = AxisDraw3D::classify({p[0], p[1], p[2], p[3]});
            if ((axis == 0 && axes.x) || (axis == 1 && axes.y) || (axis == 2 && axes.z)) pixels.emplace_back(x, y);
        }
    if (pixels.size() < 20) return std::nullopt;
    glm::vec2 middle(0.0f);
    for (const auto& p : pixels) middle += p;
    middle /= float(pixels.size());
    HandleOnImage found;
    found.grab = *std::min_element(pixels.begin(), pixels.end(), [&](const glm::vec2& a, const glm::vec2& b) {
        return glm::distance(a, middle) < glm::distance(b, middle);
    });
    found.direction = glm::normalize(middle - origin);
    return found;
}

// Seen from above and aside, every handle shows its length on the image. A drag of 50 window pixels along a
// handle as the image shows it (here 100 image pixels: the view shows the image at half size)
// moves the object by 5 along that axis, turns it by 50 degrees about it or scales it by 5 more;
// a drag across the handle does nothing.
TEST_P(SelectionTest, DraggingAHandleAlongItsDirectionOnTheImageFollowsTheMouse) {
    velmar::test::ScopedCapture engine_log("engine");
    // Low at the right, so that the z handle too runs across the image, towards its middle, and
    // the x handle, which points left, stays on it.
    const glm::vec3 start(-1.0f, -1.0f, 4.0f);
    auto object = boxes("Box", {start.x, start.y, start.z});
    auto translation = std::static_pointer_cast<TranslationComponent>(object->get_component(typeid(TranslationComponent)));
    RenderSystem system(query());
    auto& cam = camera(800, 800);
    FakeScreen screen(800, 800);
    const auto target = image(800, 800);
    Mouse mouse;
    mouse.view_scale = 0.5f;
    const glm::vec2 origin = on_image(cam, start);

    struct Case {
        const char* what;
        std::int32_t mode;
        int axis;
        bool across;  // the drag goes across the handle
    };
    const Case cases[] = {
        {"move x", AxisDraw3D::Move, 0, false},   {"move y", AxisDraw3D::Move, 1, false},
        {"move z", AxisDraw3D::Move, 2, false},   {"move y across", AxisDraw3D::Move, 1, true},
        {"rotate x", AxisDraw3D::Rotate, 0, false}, {"rotate y", AxisDraw3D::Rotate, 1, false},
        {"rotate z", AxisDraw3D::Rotate, 2, false}, {"scale x", AxisDraw3D::Scale, 0, false},
        {"scale y", AxisDraw3D::Scale, 1, false},   {"scale z", AxisDraw3D::Scale, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        translation->translate = start;
        translation->rotate = glm::vec3(0.0f);
        translation->scale = glm::vec3(1.0f);
        // A gizmo of its own for each drag.
        SelectionFilter filter(system);
        filter.init(std::make_unique<DeviceOnlyCommon>(*render_backend()->device));
        filter.set_callbacks(mouse.input());
        filter.select_object(object);
        filter.gizmo()->set_mode(c.mode);
        // The pixels read back may lag the frames by some: the handles are found once they stand
        // still, and held until the hit test sees them.
        std::optional<HandleOnImage> handle;
        for (int attempt = 0; attempt < 3 && !filter.gizmo()->dragging(); ++attempt) {
            mouse.x = mouse.y = 0;
            mouse.held = false;
            utils::Image drawn, last;
            handle.reset();
            for (int frame = 0; frame < 20 && !(handle && drawn.data == last.data); ++frame) {
                tick(system, filter, cam, screen, target);
                last = std::move(drawn);
                drawn = read(filter.gizmo()->output());
                handle = find_handle(drawn, c.axis, origin);
            }
            ASSERT_TRUE(handle) << "the handle is not on the image";
            mouse.x = std::uint32_t(handle->grab.x);
            mouse.y = std::uint32_t(handle->grab.y);
            mouse.held = true;
            for (int frame = 0; frame < 10 && !filter.gizmo()->dragging(); ++frame)
                tick(system, filter, cam, screen, target);
        }
        ASSERT_TRUE(filter.gizmo()->dragging());
        const glm::vec2 way = c.across ? glm::vec2(-handle->direction.y, handle->direction.x) : handle->direction;
        const glm::vec2 to = handle->grab + 100.0f * way;
        mouse.x = std::uint32_t(std::lround(to.x));
        mouse.y = std::uint32_t(std::lround(to.y));
        tick(system, filter, cam, screen, target);
        if (c.axis == 1 && c.mode == AxisDraw3D::Move)
            velmar::test::write_test_png(std::string("gizmo_drag_") + (c.across ? "across_" : "") + level(),
                                         read(target.colors[0]));
        mouse.held = false;
        tick(system, filter, cam, screen, target);
        EXPECT_FALSE(filter.gizmo()->dragging());

        glm::vec3 moved = start, turned(0.0f), scaled(1.0f);
        const float amount = c.across ? 0.0f : 1.0f;
        if (c.mode == AxisDraw3D::Move) moved[c.axis] += 5.0f * amount;
        if (c.mode == AxisDraw3D::Rotate) turned[c.axis] += glm::radians(50.0f) * amount;
        if (c.mode == AxisDraw3D::Scale) scaled[c.axis] += 5.0f * amount;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(translation->translate[i], moved[i], 0.3f) << "translate " << i;
            EXPECT_NEAR(translation->rotate[i], turned[i], glm::radians(3.0f)) << "rotate " << i;
            EXPECT_NEAR(translation->scale[i], scaled[i], 0.3f) << "scale " << i;
        }
    }
    EXPECT_TRUE(engine_log.contains("Axis Selected", spdlog::level::debug));
    EXPECT_TRUE(engine_log.contains("Axis No Select", spdlog::level::debug));

    // An image without area maps no pixel (nor divides by its size): no handle, no drag.
    SelectionFilter filter(system);
    filter.init(std::make_unique<DeviceOnlyCommon>(*render_backend()->device));
    filter.set_callbacks(mouse.input());
    filter.select_object(object);
    mouse.held = false;
    tick(system, filter, cam, screen, target);
    mouse.held = true;
    const FakeScreen empty(0.5f, 800);
    tick(system, filter, cam, empty, target);
    EXPECT_FALSE(filter.gizmo()->dragging());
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
