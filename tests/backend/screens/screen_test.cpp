// Screens: the screen service and records, texture screens filled from their pipes, window
// screens presenting through the copy stage, and the faults a screen must not pass on to the
// frame.
#include "backend/screen_service.hpp"
#include "backend/swap_chain.hpp"
#include "backend/texture_wraps.hpp"
#include "backend/window_surface.hpp"
#include "screen_fixture.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::backend::test {
namespace {

constexpr std::uint32_t red = 0xff0000ffu;
constexpr std::uint32_t blue = 0xffff0000u;

// Colour of tick k: distinct, opaque.
std::uint32_t tick_colour(int k) { return 0xff000000u | static_cast<std::uint32_t>(k * 40) << 8 | (250u - k * 30); }

class ScreenTest : public ScreenBackendTest {
protected:
    // A screen of that size and mode fed by a pipe whose pass the test drives.
    std::uint32_t screen(float width, float height, std::int32_t mode, std::string_view name = {}) {
        auto [id, ref] = name.empty() ? rs().screen_service().create() : rs().screen_service().create(name);
        ref.get().width = width;
        ref.get().height = height;
        ref.get().mode = mode;
        return id;
    }
    Screen& record(std::uint32_t id) { return rs().screen_service().find(id)->get(); }
    std::shared_ptr<PipeFilterPass> pipe_to(std::uint32_t screen_id) {
        auto [id, pipe] = rs().transform_service().create();
        pipe.get().set_camera(camera());
        pipe.get().set_screen(record(screen_id));
        return pass_of(id);
    }
    // The camera step of the pipe, with a given image as the camera's output.
    void feed(const std::shared_ptr<PipeFilterPass>& pass, std::uint32_t screen_id,
              const std::shared_ptr<Texture>& image) {
        Camera& cam = camera();
        cam.width = image->views[0].meta.size.width;
        cam.height = image->views[0].meta.size.height;
        pass->filter_frame(cam, {image, nullptr}, record(screen_id));
    }
    // Not in the camera table: no camera pass of the frame overwrites what the test feeds.
    Camera& camera() { return fake_camera; }
    utils::Image output_of(std::uint32_t screen_id) {
        renderer_of(screen_id)->wait_copies();
        return read(gpu_texture(record(screen_id).output()));
    }

    Camera fake_camera{.id = 1000};
};

TEST_F(ScreenTest, TheServiceNumbersScreensAndErasesThemWithTheirRenderers) {
    velmar::test::ScopedCapture cap("backend");
    const std::uint32_t first = screen(4, 4, 0);
    const std::uint32_t second = screen(4, 4, 0, "Named");
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_TRUE(cap.contains("Screen Created with ID 1", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Screen 2 Add", spdlog::level::info));
    EXPECT_EQ(record(second).id(), 2u);
    EXPECT_EQ(static_cast<ScreenImpl&>(record(second)).name(), "Named");
    EXPECT_EQ(static_cast<ScreenImpl&>(record(first)).name(), "");

    rs().screen_service().erase(first);
    EXPECT_TRUE(cap.contains("Screen Erased 1", spdlog::level::info));
    EXPECT_FALSE(rs().screen_service().find(first));
    EXPECT_FALSE(renderer_of(first));
    EXPECT_TRUE(renderer_of(second));
    EXPECT_FALSE(core().screen_refs.contains(first));
    EXPECT_THROW(rs().screen_service().erase(first), std::out_of_range);
    EXPECT_EQ(rs().screen_service().create().first, 3u);
}

TEST_F(ScreenTest, SetOutputKeepsThePreviousTextureForAnEmptyOne) {
    Screen& s = record(screen(8, 8, 0));
    auto texture = backend->create_texture_2d("Given", utils::ImageMetaData({8, 8}, utils::pixel::RGBA8));
    int called = 0;
    s.set_output(texture, [&called] { ++called; });
    EXPECT_EQ(s.output(), texture);
    s.set_output(nullptr, {});
    EXPECT_EQ(s.output(), texture);
    EXPECT_EQ(called, 0) << "stored, never called by the renderer";
    void* a = &called;
    EXPECT_EQ(s.add_attachment(a), a);
    EXPECT_EQ(s.attachments(), std::vector<void*>{a});
    s.set_flag(true);
    EXPECT_TRUE(s.flag());
}

TEST_F(ScreenTest, ATextureScreenGetsATextureOfItsTruncatedSizeFilledFromItsPipe) {
    velmar::test::ScopedCapture cap("backend");
    const std::uint32_t id = screen(256.7f, 100.2f, 0);
    auto pass = pipe_to(id);
    rs().render();
    auto output = record(id).output();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->metadata().size, (utils::ImgSize{256, 100}));
    EXPECT_EQ(output->name(), "Screen Texture 1");
    EXPECT_EQ(output->sampler_desc(), SamplerDesc{});
    EXPECT_TRUE(cap.contains("Allocates Texture For Screen 1", spdlog::level::info));

    // Same size: an exact copy.
    const auto image = ramp(256, 100, 3);
    feed(pass, id, image);
    rs().render();
    const utils::Image got = output_of(id);
    EXPECT_EQ(got.data, read(image).data);
    save_png(got, "texture_screen_256x100");
    EXPECT_EQ(record(id).output(), output) << "the same texture every tick";
    EXPECT_EQ(count_lines(cap, "Allocates Texture For Screen"), 1u);
}

TEST_F(ScreenTest, APipeOutputOfAnotherSizeIsStretchedOverTheWholeOutput) {
    const std::uint32_t id = screen(40, 30, 0);
    auto pass = pipe_to(id);
    feed(pass, id, solid(7, 5, red));
    rs().render();
    const utils::Image got = output_of(id);
    EXPECT_EQ(got.meta.size, (utils::ImgSize{40, 30}));
    EXPECT_EQ(pixels_unlike(got, red), 0u) << "every pixel, corners included";
    save_png(got, "texture_screen_stretched");
}

TEST_F(ScreenTest, TheScreensOwnOutputFollowsASizeChange) {
    const std::uint32_t id = screen(16, 16, 0);
    auto pass = pipe_to(id);
    feed(pass, id, solid(16, 16, blue));
    rs().render();
    const auto before = record(id).output();
    record(id).width = 24;
    rs().render();
    const auto after = record(id).output();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->metadata().size, (utils::ImgSize{24, 16}));
    EXPECT_EQ(pixels_unlike(output_of(id), blue), 0u);
}

TEST_F(ScreenTest, AMismatchedGivenOutputLogsOnceWhileOtherScreensStillUpdate) {
    const std::uint32_t wrong = screen(32, 32, 0);
    const std::uint32_t fine = screen(32, 32, 0);
    auto given = backend->create_texture_2d("Given", utils::ImageMetaData({16, 16}, utils::pixel::RGBA8));
    record(wrong).set_output(given, {});
    auto wrong_pass = pipe_to(wrong);
    auto fine_pass = pipe_to(fine);

    velmar::test::ScopedCapture cap("backend");
    for (int tick = 1; tick <= 3; ++tick) {
        const auto image = solid(32, 32, tick_colour(tick));
        feed(wrong_pass, wrong, image);
        feed(fine_pass, fine, image);
        EXPECT_NO_THROW(rs().render());
        EXPECT_EQ(pixels_unlike(output_of(fine), tick_colour(tick)), 0u) << "tick " << tick;
    }
    EXPECT_EQ(count_lines(cap, "Screen Obj Dimension and Output Texture Dimension Doesn't Match"), 1u);
    EXPECT_EQ(record(wrong).output(), given) << "a given output is never replaced";

    // Another mismatched texture is reported again.
    record(wrong).set_output(
        backend->create_texture_2d("Other", utils::ImageMetaData({8, 8}, utils::pixel::RGBA8)), {});
    rs().render();
    EXPECT_EQ(count_lines(cap, "Screen Obj Dimension and Output Texture Dimension Doesn't Match"), 2u);
}

TEST_F(ScreenTest, UnknownModesAreTextureScreensAndEmptySizesAreSkipped) {
    velmar::test::ScopedCapture cap("backend");
    const std::uint32_t odd = screen(8, 8, 2);
    const std::uint32_t empty = screen(0.5f, 8, 0);
    for (int tick = 0; tick < 3; ++tick) EXPECT_NO_THROW(rs().render());
    ASSERT_TRUE(record(odd).output());
    EXPECT_EQ(record(odd).output()->metadata().size, (utils::ImgSize{8, 8}));
    EXPECT_FALSE(record(odd).surface()) << "only mode 1 makes a window";
    EXPECT_EQ(count_lines(cap, "Screen 1 Mode 2 Unknown: Shown as Texture"), 1u);

    EXPECT_FALSE(record(empty).output());
    EXPECT_EQ(count_lines(cap, "Screen 2 Has No Size"), 1u);
    record(empty).width = 4;
    rs().render();
    EXPECT_TRUE(record(empty).output());

    // An empty window screen makes no window either.
    const std::uint32_t window = screen(0, 0, 1);
    rs().render();
    rs().render();
    EXPECT_FALSE(record(window).surface());
    EXPECT_EQ(count_lines(cap, "Screen 3 Has No Size"), 1u);
}

TEST_F(ScreenTest, AFailingScreenIsLoggedAndTheFrameGoesOn) {
    const std::uint32_t failing = screen(32, 24, 1);
    record(failing).on_surface([](ISurfaceContext*) { throw std::runtime_error("listener broke"); });
    const std::uint32_t fine = screen(8, 8, 0);
    auto pass = pipe_to(fine);
    feed(pass, fine, solid(8, 8, red));

    velmar::test::ScopedCapture cap("backend");
    EXPECT_NO_THROW(rs().render());
    EXPECT_TRUE(cap.contains("Screen 1 Frame Step Failed: listener broke", spdlog::level::err));
    EXPECT_EQ(pixels_unlike(output_of(fine), red), 0u) << "the later screen still ran";
}

TEST_F(ScreenTest, AWindowScreenTakesItsTitleAndCallsItsSurfaceListenerOnce) {
    const std::uint32_t unnamed = screen(64, 48, 1);
    const std::uint32_t named = screen(64, 48, 1, "Vosk Editor");
    int calls = 0;
    ISurfaceContext* seen = nullptr;
    record(unnamed).on_surface([&](ISurfaceContext* s) {
        ++calls;
        seen = s;
    });
    EXPECT_EQ(calls, 0) << "no surface yet";
    velmar::test::ScopedCapture cap("backend");
    rs().render();
    rs().render();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(record(unnamed).surface());
    EXPECT_EQ(seen, record(unnamed).surface());
    EXPECT_TRUE(cap.contains("Create Desktop Surface Context", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Create Swap Chain", spdlog::level::info));
    EXPECT_TRUE(cap.contains("No Pipe Attached For Screen 1", spdlog::level::warn));
    EXPECT_TRUE(cap.contains("No Pipe For Screen 1", spdlog::level::debug));

    // Registered after the surface exists: called at once.
    record(unnamed).on_surface([&](ISurfaceContext*) { ++calls; });
    EXPECT_EQ(calls, 2);

    auto title = [&](std::uint32_t id) {
        auto* surface = dynamic_cast<SurfaceContext*>(record(id).surface());
        return std::string(SDL_GetWindowTitle(static_cast<SDL_Window*>(surface->native_handle())));
    };
    EXPECT_EQ(title(unnamed), "Screen 1");
    EXPECT_EQ(title(named), "Vosk Editor");
}

// Tick k: the screens run, then the pipe step takes the camera's image C_k (fed here). The back
// buffer that tick k fills, and tick k + 1 presents, holds C_(k-2).
TEST_F(ScreenTest, AWindowPresentsThePipeImageOfTwoTicksBefore) {
    const std::uint32_t id = screen(64, 48, 1);
    auto pass = pipe_to(id);
    auto renderer = renderer_of(id);
    std::vector<std::uint32_t> filled;  // the back buffer's colour after each tick
    for (int k = 1; k <= 6; ++k) {
        rs().render();
        // Camera images of another size than the window: stretched by the copy stage.
        feed(pass, id, solid(32, 24, tick_colour(k)));
        renderer->wait_copies();
        ASSERT_TRUE(renderer->swap_chain());
        const utils::Image image = read(renderer->swap_chain()->replace_back_buffer());
        save_png(image, "window_screen_tick_" + std::to_string(k));
        EXPECT_EQ(image.meta.size, (utils::ImgSize{64, 48}));
        filled.push_back(pixel_at(image, 0, 0));
        if (k >= 3) EXPECT_EQ(pixels_unlike(image, tick_colour(k - 2)), 0u) << "tick " << k;
    }
    EXPECT_EQ(filled[2], tick_colour(1));
    EXPECT_EQ(filled[5], tick_colour(4));
}

TEST_F(ScreenTest, AResizedWindowChangesTheScreensSizeOnTheNextTick) {
    const std::uint32_t id = screen(64, 48, 1);
    auto pass = pipe_to(id);
    rs().render();
    auto* surface = dynamic_cast<SurfaceContext*>(record(id).surface());
    ASSERT_TRUE(surface);
    velmar::test::ScopedCapture cap("backend");
    SDL_SetWindowSize(static_cast<SDL_Window*>(surface->native_handle()), 80, 40);
    for (int tick = 0; tick < 4; ++tick) {
        feed(pass, id, solid(16, 16, red));
        rs().render();
    }
    EXPECT_EQ(record(id).width, 80.0f);
    EXPECT_EQ(record(id).height, 40.0f);
    EXPECT_EQ(count_lines(cap, "Screen Size Dim Change 80 40"), 1u);
    auto renderer = renderer_of(id);
    renderer->wait_copies();
    const utils::Image image = read(renderer->swap_chain()->replace_back_buffer());
    EXPECT_EQ(image.meta.size, (utils::ImgSize{80, 40}));
    EXPECT_EQ(pixels_unlike(image, red), 0u);
}

// Throws from its process step every frame.
struct ThrowingFilter final : Filter {
    void init(std::unique_ptr<IFilterCommon>&&) override {}
    PassTarget process(const Camera&, const Screen&, const PassTarget&) override {
        throw std::runtime_error("filter broke");
    }
};

// The whole road: a camera of the camera table draws, its pipe filters, the screen shows.
TEST_F(ScreenTest, ACamerasImageReachesItsScreenThroughThePipeAndAFailingPipeIsContained) {
    auto [cam_id, cam] = rs().camera_service().create();
    cam.get().width = 16;
    cam.get().height = 16;
    const std::uint32_t shown = screen(16, 16, 0);
    const std::uint32_t broken = screen(16, 16, 0);
    auto bind = [&](std::uint32_t screen_id) -> TransformPipe& {
        auto& pipe = rs().transform_service().create().second.get();
        pipe.set_camera(cam.get());
        pipe.set_screen(record(screen_id));
        return pipe;
    };
    TransformPipe& good = bind(shown);
    bind(broken).add_filter(std::make_unique<ThrowingFilter>());
    // A pipe on no screen is skipped without a word.
    rs().transform_service().create().second.get().set_camera(cam.get());

    velmar::test::ScopedCapture cap("backend");
    for (int tick = 0; tick < 8; ++tick) EXPECT_NO_THROW(rs().render());
    EXPECT_EQ(count_lines(cap, "Assign Pipe Input (16, 16)"), 2u) << "both pipes on the screen got inputs";
    EXPECT_EQ(count_lines(cap, "Pipe 2 Frame Step Failed: filter broke"), 1u) << "logged once, not every tick";
    EXPECT_FALSE(cap.contains("Pipe 1 Frame Step Failed"));
    EXPECT_FALSE(cap.contains("No Camera For Pipe")) << "the pipe on no screen never ran";

    const auto colour = pass_of(good.id())->output().first;
    ASSERT_TRUE(colour);
    const utils::Image pipe_image = read(colour);
    const utils::Image screen_image = output_of(shown);
    save_png(screen_image, "camera_through_pipe_to_screen");
    EXPECT_EQ(screen_image.data, pipe_image.data);
    EXPECT_TRUE(record(broken).output()) << "the broken pipe's screen still has its texture";
}

}  // namespace
}  // namespace velmar::backend::test
