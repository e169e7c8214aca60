// A tick that changes nothing keeps the last picture; every kind of change draws the next one.
#include "backend/core/frame_wake.hpp"
#include "backend/system/frame_rest.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/system/screen.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/system/transform_pipe.hpp"
#include "backend/core/texture_handles.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace velmar::backend {
namespace {

// Counts how often each hook runs and passes the target through untouched, so a test can tell a
// drawn tick (process runs) from a resting one (only prepare runs). The value of wants is what
// prepare returns, which lets a test ask for a drawn tick from inside the pipe.
class CountingFilter final : public Filter {
public:
    void init(std::unique_ptr<IFilterCommon>&&) override {}
    PassTarget process(const Camera&, const Screen&, const PassTarget& target) override {
        ++processed;
        return target;
    }
    bool prepare(const Camera&, const Screen&) override {
        ++prepared;
        return wants;
    }
    int processed = 0;
    int prepared = 0;
    bool wants = false;
};

// Hands out one picture each time it is armed.
class OnePicture final : public IImageSource {
public:
    utils::ImgSize size() override { return {4, 4}; }
    // std::exchange disarms the source while reading the flag, so one arming gives the pointer
    // once and null on each later call until a test arms it again.
    const utils::Image* next_image() override { return std::exchange(armed, false) ? &image : nullptr; }
    utils::Image image{utils::ImgSize{4, 4}, utils::pixel::RGBA8};
    bool armed = false;
};

struct FrameRestTest : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        RenderSystem::StartConfig config;
        config.async_scheduling = false;
        backend = create_render_backend(config);
        camera = &rs().camera_service().create().second.get();
        camera->width = 64;
        camera->height = 48;
        light = &rs().light_service().create().second.get();
        screen = &rs().screen_service().create().second.get();
        screen->width = 64;
        screen->height = 48;
        pipe = &rs().transform_service().create().second.get();
        pipe->set_camera(*camera);
        pipe->set_screen(*screen);
        auto owned = std::make_unique<CountingFilter>();
        // The plain pointer is taken before ownership moves into the pipe, as owned is null after
        // the move. It may be used only while the pipe keeps the filter.
        filter = owned.get();
        pipe->add_filter(std::move(owned));
    }
    RenderSystem& rs() { return backend->render_system(); }
    // Ticks until one keeps the last picture.
    bool settle() {
        // Whether a tick rested is read from the counter before and after render(). The bound of
        // 50 turns a frame that never rests into a false result instead of an endless loop.
        for (int tick = 0; tick < 50; ++tick) {
            const auto rested = rs().ticks_rested();
            rs().render();
            if (rs().ticks_rested() != rested) return true;
        }
        return false;
    }
    // Runs a tick itself, so asking twice advances the frame twice.
    bool next_tick_draws() {
        const auto drawn = rs().ticks_drawn();
        rs().render();
        return rs().ticks_drawn() != drawn;
    }

    // Owns the render system; the pointers below own nothing and refer to objects made through its
    // services and pipe, so they must not be used once it is gone.
    std::unique_ptr<RenderBackend> backend;
    Camera* camera = nullptr;
    Light* light = nullptr;
    Screen* screen = nullptr;
    TransformPipe* pipe = nullptr;
    CountingFilter* filter = nullptr;
};

TEST_F(FrameRestTest, RestingTicksRecordNothingButPrepareTheFilters) {
    ASSERT_TRUE(settle()) << "an unchanging frame never rested";
    const auto drawn = rs().ticks_drawn();
    const int processed = filter->processed;
    const int prepared = filter->prepared;
    for (int tick = 0; tick < 20; ++tick) rs().render();
    // The counters saved after settling must stand still over the 20 ticks, while the prepare
    // count must grow by one a tick: a filter can only ask for a new picture if it is still called
    // while nothing is drawn.
    EXPECT_EQ(rs().ticks_drawn(), drawn);
    EXPECT_EQ(filter->processed, processed) << "the pipe ran while resting";
    EXPECT_EQ(filter->prepared, prepared + 20) << "a filter's per-tick work must still run";
}

TEST_F(FrameRestTest, EveryChangeDrawsTheNextTick) {
    // Kept so that a case below can arm the picture later. The player and the texture are made
    // before the loop, so the first settle() absorbs their creation and it cannot pass for the
    // effect of a case.
    OnePicture* source = nullptr;
    auto player_source = std::make_shared<OnePicture>();
    source = player_source.get();
    auto& player = rs().player2_service().create().second.get();
    player.set_image_source(player_source);
    player.allocate_texture();
    player.set_active(true);
    const auto texture = backend->create_texture_2d({"T", utils::ImageMetaData({4, 4}, utils::pixel::RGBA8)});
    ASSERT_TRUE(texture);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on one fixture and their changes stay: the camera keeps its width of
    // 32 and the added filter remains in the pipe. Only wants is put back after each case.
    const Case cases[] = {
        {"camera moved", [&] { camera->position[0] += 1.0f; }},
        {"camera resized", [&] { camera->width = 32; }},
        {"light dimmed", [&] { light->intensity = 0.5f; }},
        {"light added", [&] { rs().light_service().create(); }},
        {"screen resized", [&] { screen->width = 32.0f; }},
        {"filter wants to draw", [&] { filter->wants = true; }},
        {"filter added", [&] { pipe->add_filter(std::make_unique<CountingFilter>()); }},
        {"player's new picture", [&] { source->armed = true; }},
        {"texture written", [&] { texture->update(utils::Image(utils::ImgSize{4, 4}, utils::pixel::RGBA8)); }},
        {"woken from another thread", [] { std::thread([] { wake_frame(); }).join(); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settle()) << "before: " << c.what;
        const int processed = filter->processed;
        c.change();
        // Exactly one tick runs between the change and the next check, which is why the filter
        // must have processed once more and not several times.
        EXPECT_TRUE(next_tick_draws()) << c.what;
        EXPECT_EQ(filter->processed, processed + 1) << c.what << ": the pipe did not run in that tick";
        // Left at true, prepare would go on asking for drawn ticks and the settle() of the next
        // case would run out of tries.
        filter->wants = false;
    }
}

TEST_F(FrameRestTest, AChangeIsDrawnThroughEveryStageAndThenRests) {
    ASSERT_TRUE(settle());
    camera->position[1] = 2.0f;
    // The loop stops at the first resting tick without counting it, and the limit of 100 ends it
    // if the frame never rests. If settle_ticks were 3, four ticks would be counted: the one with
    // the change and three more.
    int drawn = 0;
    while (next_tick_draws() && drawn < 100) ++drawn;
    EXPECT_EQ(drawn, FrameRest::settle_ticks + 1) << "the changed tick and the ticks after it";
}

TEST(FrameRestSetting, EveryTickDrawsWhenTheSettingAsks) {
    ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
    ::setenv("VELMAR_TEST_DRAW_EVERY_TICK", "1", 1);
    RenderSystem::StartConfig config;
    config.async_scheduling = false;
    auto backend = create_render_backend(config);
    ::unsetenv("VELMAR_TEST_DRAW_EVERY_TICK");
    // The variable is already unset here, yet all 30 ticks must draw, so the setting has to be
    // taken up while the backend is created. Unsetting it at once keeps it from reaching backends
    // made later in the same process.
    for (int tick = 0; tick < 30; ++tick) backend->render_system().render();
    EXPECT_EQ(backend->render_system().ticks_drawn(), 30u);
    EXPECT_EQ(backend->render_system().ticks_rested(), 0u);
}

}  // namespace
}  // namespace velmar::backend
