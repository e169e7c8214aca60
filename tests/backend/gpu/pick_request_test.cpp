#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/passes/pickup_system.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmar::backend {
namespace {

// The render system reads "resources/materials.json" from the working folder.
struct PickRequestTest : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        backend = create_render_backend({});
    }
    RenderSystem& rs() { return backend->render_system(); }

    std::unique_ptr<RenderBackend> backend;
};

TEST_F(PickRequestTest, ARequestArmsDrawsThenAnswersOnTheThirdFrameAndALaterOneReplacesIt) {
    auto mesh = build_box_mesh(backend->create_mesh(), {0.5f, 0.5f, 0.5f}, {1, 1, 1});
    Camera camera;
    camera.width = 1000;
    camera.height = 500;
    const utils::ImgSize size{1000, 500};
    // A material first: the render system's own lists drop meshes without one.
    auto material = backend->material_manager().create_material("default", "m").lock();
    const auto describe = [&] {
        rs().set_material(*material);
        rs().add_instance(Instance{{-2, 0, 5}, {1, 1, 1}, {0, 0, 0, 1}});
        rs().add_mesh(*mesh, 7);
    };

    int first_calls = 0;
    std::vector<std::optional<std::uint32_t>> answers;
    rs().pick_at(camera, size, {100, 100}, [&](std::optional<std::uint32_t>&&) { ++first_calls; });
    rs().pick_at(camera, size, {679, 200}, [&](std::optional<std::uint32_t>&& id) { answers.push_back(id); });
    EXPECT_EQ(rs().pick_request().point[1], 300.0f);  // y counted from the bottom

    describe();
    rs().render();  // arms
    EXPECT_EQ(rs().pick_request().state, PickRequest::Armed);
    EXPECT_EQ(rs().pickup_system().pending_meshes(), 0u);  // described before arming
    describe();
    EXPECT_EQ(rs().pickup_system().pending_meshes(), 1u);
    rs().render();  // draws
    EXPECT_EQ(rs().pick_request().state, PickRequest::Rendered);
    describe();
    EXPECT_EQ(rs().pickup_system().pending_meshes(), 0u);  // disarmed
    EXPECT_TRUE(answers.empty());
    rs().render();  // answers
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], 7u);
    EXPECT_EQ(first_calls, 0);
    EXPECT_FALSE(rs().pick_request().pending);
    EXPECT_EQ(rs().pick_request().state, PickRequest::Idle);

    rs().render();  // nothing pending: nothing moves
    EXPECT_EQ(rs().pick_request().state, PickRequest::Idle);
}

// A pick that fails (its pass, its read-back or its callback) is logged and dropped: the frame
// goes on, nothing stays pending or armed, and the next pick is answered.
TEST_F(PickRequestTest, AFailedPickIsDroppedAndTheNextOneAnswers) {
    struct Case {
        const char* what;
        bool undrawable_mesh;  // a mesh without vertex data in the armed frame
        bool empty_callback;
    };
    for (const Case& c : {Case{"empty callback", false, true}, Case{"undrawable mesh", true, false}}) {
        SCOPED_TRACE(c.what);
        backend.reset();
        backend = create_render_backend({});
        auto material = backend->material_manager().create_material("default", "m").lock();
        auto box = build_box_mesh(backend->create_mesh(), {0.5f, 0.5f, 0.5f}, {1, 1, 1});
        auto bare = backend->create_mesh();
        const auto describe = [&](bool with_bare) {
            rs().set_material(*material);
            rs().add_instance(Instance{{0, 0, 5}, {1, 1, 1}, {0, 0, 0, 1}});
            rs().add_mesh(with_bare ? *bare : *box, 3);
        };
        Camera camera;
        int calls = 0;
        PickCallback callback = [&](std::optional<std::uint32_t>&&) { ++calls; };
        rs().pick_at(camera, {800, 800}, {400, 400}, c.empty_callback ? PickCallback{} : callback);
        velmar::test::ScopedCapture cap("backend");
        for (int tick = 0; tick < 3; ++tick) {
            describe(c.undrawable_mesh);
            EXPECT_NO_THROW(rs().render());
        }
        EXPECT_FALSE(rs().pick_request().pending);
        EXPECT_EQ(rs().pick_request().state, PickRequest::Idle);
        EXPECT_FALSE(rs().pickup_system().armed());
        if (!c.undrawable_mesh) {
            // Only a failure that was reported is a dropped pick.
            EXPECT_TRUE(cap.contains("Pick 0 Frame Step Failed", spdlog::level::err));
            EXPECT_EQ(calls, 0);
        }

        std::vector<std::optional<std::uint32_t>> answers;
        rs().pick_at(camera, {800, 800}, {400, 400}, [&](std::optional<std::uint32_t>&& id) { answers.push_back(id); });
        for (int tick = 0; tick < 3; ++tick) {
            describe(false);
            rs().render();
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], 3u);
    }
}

}  // namespace
}  // namespace velmar::backend
