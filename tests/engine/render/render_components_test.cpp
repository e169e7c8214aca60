#include "backend/system/screen_impl.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/core/texture_handles.hpp"
#include "backend/system/transform_pipe.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/render_sync/engine_wrapper.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/skybox_component.hpp"
#include "engine/components/video_player_component.hpp"
#include "render_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::engine::test {
namespace {

using RenderComponents = RenderBackendFixture;

TEST_F(RenderComponents, LightComponentWritesItsDefaultsAndErasesOnlyItsRecord) {
    auto first = std::make_unique<LightComponent>();
    auto second = std::make_unique<LightComponent>();
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->color(), (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(first->intensity(), 1.0f);
    EXPECT_EQ(first->type(), 0);
    EXPECT_EQ(first->direction(), (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(first->constant_factor(), 1.0f);
    EXPECT_EQ(first->linear_factor(), 0.05f);
    EXPECT_EQ(first->quadratic_factor(), 0.0f);
    EXPECT_EQ(first->cutoff(), 0.3925f);
    EXPECT_EQ(first->outer_cutoff(), 0.628f);
    EXPECT_TRUE(first->light_on());
    EXPECT_TRUE(first->shadow_enabled());

    first->set_intensity(3.0f);
    rs().light_service().find(first->id)->get().position = {4, 5, 6};
    auto copy = std::static_pointer_cast<LightComponent>(first->clone());
    EXPECT_NE(copy->id, first->id);
    EXPECT_EQ(copy->intensity(), 3.0f);
    EXPECT_EQ(rs().light_service().find(copy->id)->get().position, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(rs().light_service().find(copy->id)->get().id, copy->id);

    const std::uint32_t gone = first->id;
    velmar::test::ScopedCapture cap("engine");
    first.reset();
    EXPECT_TRUE(cap.contains("Light Component Destroy", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Light " + std::to_string(gone) + " removed", spdlog::level::info));
    EXPECT_FALSE(rs().light_service().find(gone));
    EXPECT_TRUE(rs().light_service().find(second->id));
}

TEST_F(RenderComponents, CameraComponentSizesPlanesAndClone) {
    CameraComponent camera(1920, 1080);
    EXPECT_EQ(camera.dimension(), (std::pair<std::uint32_t, std::uint32_t>{1920, 1080}));
    EXPECT_EQ(camera.near_plane(), 0.1f);
    EXPECT_EQ(rs().camera_service().find(camera.id)->get().near_plane, 0.10000000149011612);
    EXPECT_EQ(camera.far_plane(), 200.0f);
    camera.set_near_plane(0.5f);
    auto copy = std::static_pointer_cast<CameraComponent>(camera.clone());
    EXPECT_NE(copy->id, camera.id);
    EXPECT_EQ(copy->near_plane(), 0.5f);
    EXPECT_EQ(copy->dimension(), camera.dimension());
    const std::uint32_t id = copy->id;
    copy.reset();
    EXPECT_FALSE(rs().camera_service().find(id));
}

TEST_F(RenderComponents, ScreenComponentIsATextureScreenAndItsCloneStartsAgainInTextureMode) {
    auto screen = std::make_shared<ScreenComponent>(1280.0f, 720.0f);
    auto& record = rs().screen_service().find(screen->id)->get();
    EXPECT_EQ(static_cast<backend::ScreenImpl&>(record).name(), "Screen");
    EXPECT_EQ(screen->size(), (std::pair<float, float>{1280.0f, 720.0f}));
    EXPECT_EQ(screen->screen_type(), 0);
    EXPECT_FALSE(screen->texture()) << "allocated by the screen's first render";
    screen->set_screen_type(1);
    screen->set_size(64.0f, 32.0f);
    auto copy = std::static_pointer_cast<ScreenComponent>(screen->clone());
    EXPECT_NE(copy->id, screen->id);
    EXPECT_EQ(copy->screen_type(), 0);
    EXPECT_EQ(copy->size(), (std::pair<float, float>{64.0f, 32.0f}));
    screen->set_screen_type(0);
    rs().render();
    ASSERT_TRUE(screen->texture());
    EXPECT_NE(screen->texture(), copy->texture()) << "each screen has its own output";
    const std::uint32_t id = copy->id;
    copy.reset();
    EXPECT_FALSE(rs().screen_service().find(id));
}

TEST_F(RenderComponents, PipeComponentBindsItsCameraToItsScreenAndIsNeverCopied) {
    auto camera = std::make_shared<CameraComponent>(32, 32);
    auto screen = std::make_shared<ScreenComponent>(32.0f, 32.0f);
    auto pipe = std::make_unique<PipeComponent>(camera, screen);
    EXPECT_EQ(pipe->pipe().camera_id(), camera->id);
    EXPECT_EQ(pipe->pipe().screen_id(), screen->id);
    EXPECT_EQ(pipe->camera(), camera);
    EXPECT_EQ(pipe->screen(), screen);
    struct Nop final : backend::Filter {
        void init(std::unique_ptr<backend::IFilterCommon>&& c) override { common = std::move(c); }
        std::unique_ptr<backend::IFilterCommon> common;
    };
    pipe->add_filter(std::make_unique<Nop>());
    ASSERT_EQ(pipe->pipe().filters().size(), 1u);
    EXPECT_TRUE(static_cast<Nop*>(pipe->pipe().filters()[0])->common);

    velmar::test::ScopedCapture cap("engine");
    EXPECT_FALSE(pipe->clone());
    EXPECT_TRUE(cap.contains("Trying to copy PipeComponent", spdlog::level::warn));

    const std::uint32_t id = pipe->pipe().id();
    pipe.reset();
    EXPECT_FALSE(rs().transform_service().find(id));
    EXPECT_TRUE(rs().screen_service().find(screen->id)) << "the components stay";
    EXPECT_EQ(camera.use_count(), 1);
}

TEST_F(RenderComponents, SkyboxFromAFlatTextureIsRefusedAndTheBoxStays) {
    const utils::ImageMetaData meta({4, 4}, utils::pixel::RGBA8);
    auto cube = render_backend()->create_cube_texture({"sky", meta});
    SkyboxComponent sky(cube);
    EXPECT_EQ(sky.skybox().texture, cube);
    auto flat = render_backend()->create_texture_2d({"flat", meta});
    EXPECT_THROW(SkyboxComponent{flat}, std::invalid_argument);
    EXPECT_EQ(rs().env_box()->texture, cube);
    EXPECT_FALSE(sky.clone());
}

TEST_F(RenderComponents, ComponentsOutlivingTheBackEndFreeThemselvesOnly) {
    auto light = std::make_unique<LightComponent>();
    auto camera = std::make_shared<CameraComponent>(64, 64);
    auto screen = std::make_shared<ScreenComponent>(8.0f, 8.0f);
    auto pipe = std::make_unique<PipeComponent>(camera, screen);
    release_render_backend();
    release_render_backend();  // a second release does nothing
    ASSERT_FALSE(*render_backend_slot());
    velmar::test::ScopedCapture cap("engine");
    light.reset();
    pipe.reset();
    camera.reset();
    screen.reset();
    EXPECT_TRUE(cap.contains("Light Component Destroy"));
    EXPECT_FALSE(cap.contains("removed"));
}

TEST_F(RenderComponents, InstallingReplacesTheOldBackEndAndSelfInstallDoesNothing) {
    RenderBackend* before = render_backend();
    install_render_backend(*render_backend_slot());
    EXPECT_EQ(render_backend(), before);

    auto next = backend::create_render_backend({});
    RenderBackend* incoming = next.get();
    install_render_backend(next);
    EXPECT_FALSE(next);
    EXPECT_EQ(render_backend(), incoming);
    EXPECT_EQ(rs().camera_service().create().first, 1u);  // a fresh render system
}

TEST_F(RenderComponents, EngineRegistersTheRenderSystemWhenABackEndIsInstalled) {
    engine_system::EngineController engine;
    auto& systems = engine.scene().scene().controller().systems();
    ASSERT_TRUE(systems.find_by_name("Render_System"));
    EXPECT_TRUE(systems.find_by_name("Input_Poll_System"));
}

class StillSource final : public backend::IImageSource {
public:
    utils::ImgSize size() override { return {2, 2}; }
    const utils::Image* next_image() override { return nullptr; }
};

TEST_F(RenderComponents, VideoPlayerComponentFindsItsPlayersSource) {
    auto [id, player] = rs().player2_service().create();
    auto source = std::make_shared<StillSource>();
    player.get().set_image_source(source);
    VideoPlayerComponent component(id);
    EXPECT_EQ(component.query_player(), source);
    rs().player2_service().erase(id);
    EXPECT_FALSE(component.query_player());
}

}  // namespace
}  // namespace velmar::engine::test
