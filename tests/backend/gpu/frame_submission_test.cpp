/*
 * Checks how the render system keeps one container per camera and how submitted meshes reach each
 * of them. The first test adds and erases cameras and lights through the services and compares the
 * ids and light counts of the containers after each group of steps. The second submits the same
 * box for three ticks to three cameras, one of which cannot be drawn, then reads back the pictures
 * of the other two. Both work on a backend created afresh in SetUp.
 */
#include "backend/system/cam_render_container.hpp"
#include "backend/core/device_context.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "device_fixture.hpp"
#include "pass_fixture.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmar::backend::test {
namespace {

struct FrameSubmissionTest : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        RenderSystem::StartConfig config;
        config.async_scheduling = false;
        backend = create_render_backend(config);
    }
    RenderSystem& rs() { return backend->render_system(); }
    // Ids are listed in container order, so comparing against a vector checks the order as well as
    // the membership.
    std::vector<std::uint32_t> container_ids() {
        std::vector<std::uint32_t> ids;
        for (const auto& c : rs().core().camera_containers) ids.push_back(c->camera_id());
        return ids;
    }
    std::vector<std::size_t> light_counts() {
        std::vector<std::size_t> counts;
        for (const auto& c : rs().core().camera_containers) counts.push_back(c->light_count());
        return counts;
    }

    std::unique_ptr<RenderBackend> backend;
};

TEST_F(FrameSubmissionTest, CameraContainersFollowTheirCamerasAndLights) {
    velmar::test::ScopedCapture cap("backend");
    auto& cameras = rs().camera_service();
    auto& lights = rs().light_service();
    cameras.create();
    // The capture has to exist before the first create(), or the line logged by it would be
    // missed.
    EXPECT_TRUE(cap.contains("Camera 1 Add", spdlog::level::info));
    cameras.create();
    const auto light = lights.create().first;  // after two cameras: in both
    lights.create();
    lights.create();
    cameras.create();  // after three lights: starts with all three
    EXPECT_EQ(container_ids(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(light_counts(), (std::vector<std::size_t>{3, 3, 3}));

    lights.erase(light);
    EXPECT_EQ(light_counts(), (std::vector<std::size_t>{2, 2, 2}));
    cameras.erase(2);
    EXPECT_EQ(container_ids(), (std::vector<std::uint32_t>{1, 3}));
    // Lookup goes by camera id and not by position: after camera 2 is erased, the container with
    // id 3 is second in the list. An id without a container gives null.
    EXPECT_EQ(rs().core().find_container(3)->camera_id(), 3u);
    EXPECT_EQ(rs().core().find_container(2), nullptr);
    // Comparing addresses shows that the container refers to the very camera held by the service,
    // so later edits to that camera reach it without a copy step.
    EXPECT_EQ(&rs().core().find_container(1)->camera(), &cameras.find(1)->get());
}

TEST_F(FrameSubmissionTest, EachCameraRecordsTheFrameAndAFailingOneIsLoggedOnce) {
    auto box = build_box_mesh(backend->create_mesh(), {1, 1, 1}, {1, 1, 1});
    auto material = backend->material_manager().create_default_material("Box").lock();
    auto& cameras = rs().camera_service();
    for (int i = 0; i < 3; ++i) {
        Camera& camera = cameras.create().second.get();
        camera.width = camera.height = 64;
        camera.position = {0, 0, -5};
    }
    // Camera 2 cannot get its targets: every tick it fails, the others still draw.
    cameras.find(2)->get().width = 1u << 20;

    // The width given to camera 2, 1u << 20 or 1,048,576, is far beyond the 16,384 texels that
    // Direct3D 11 allows on a side of a 2D texture.
    velmar::test::ScopedCapture cap("backend");
    for (int tick = 0; tick < 3; ++tick) {
        for (const auto& c : rs().core().camera_containers) c->material_pass().output();
        // Everything is submitted again in each tick, because render() must leave the command
        // lists empty even when one camera fails.
        rs().set_material(*material);
        rs().add_instance(Instance{});
        rs().add_mesh(*box);
        EXPECT_NO_THROW(rs().render());
        EXPECT_TRUE(rs().command_lists().lists().empty());
    }
    const auto lines = cap.sink().lines();
    // Three failing ticks must leave a single line. Matching only the start of the message leaves
    // out whatever detail follows it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.message.starts_with("Camera 2 Frame Step Failed"); }),
              1);
    for (std::uint32_t id : {1u, 3u}) {
        auto [colour, depth] = rs().core().find_container(id)->material_pass().output();
        ASSERT_TRUE(colour);
        auto image = std::move(*backend->device->create_immediate_context()->read_image_view(colour->views.at(0)).at(0));
        if (id == 1) velmar::test::write_test_png("frame_submission_camera_1", image);
        // Pixel (32, 32) is the middle of the 64 by 64 picture, where the box lies; (2, 2) is near
        // a corner that the box does not reach and keeps the transparent background.
        EXPECT_EQ(pixel_at(image, 32, 32), rgba(26, 26, 26, 255));
        EXPECT_EQ(pixel_at(image, 2, 2), rgba(0, 0, 0, 0));
    }
}

}  // namespace
}  // namespace velmar::backend::test
