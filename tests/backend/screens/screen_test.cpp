// Screens: the screen service and records, texture screens filled from their pipes, and the
// faults a screen or pipe must not pass on to the frame.
#include "backend/system/cam_render_container.hpp"
#include "backend/passes/material_pass.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "backend/device/window_surface.hpp"
#include "fixture/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::backend::test {
namespace {

using ScreenTest = ScreenBackendTest;

TEST_F(ScreenTest, TheServiceNumbersScreensAndErasesThemWithTheirRenderers) {
    velmar::test::ScopedCapture cap("backend");
    // The third argument is the screen's mode; 0 makes a texture screen, which needs no window.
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
    // The renderer and the entry in the core's table must both go with the record, or later frames
    // would still reach an erased screen.
    EXPECT_FALSE(core().screen_refs.contains(first));
    EXPECT_THROW(rs().screen_service().erase(first), std::out_of_range);
    // The count goes on after an erase: 1 is free again, yet the new screen is 3.
    EXPECT_EQ(rs().screen_service().create().first, 3u);
}

TEST_F(ScreenTest, SetOutputKeepsThePreviousTextureForAnEmptyOne) {
    Screen& s = record(screen(8, 8, 0));
    auto texture = backend->create_texture_2d({"Given", utils::ImageMetaData({8, 8}, utils::pixel::RGBA8)});
    int called = 0;
    s.set_output(texture, [&called] { ++called; });
    EXPECT_EQ(s.output(), texture);
    // A null texture does not clear the output; the one given before stays.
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
    // Sizes are floats and lose their fraction: 256.7 x 100.2 becomes a texture of 256 x 100.
    const std::uint32_t id = screen(256.7f, 100.2f, 0);
    auto pass = pipe_to(id);
    // The pipe has had no image yet, but the first tick already gives the screen its texture.
    rs().render();
    auto output = record(id).output();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->metadata().size, (utils::ImgSize{256, 100}));
    EXPECT_EQ(output->name(), "Screen Texture 1");
    EXPECT_EQ(output->sampler_desc(), SamplerDesc{});
    EXPECT_TRUE(cap.contains("Allocates Texture For Screen 1", spdlog::level::info));

    // Same size: an exact copy.
    const auto image = ramp(256, 100, 3);
    // In a 256 x 100 ramp no two pixels are alike, so a shifted, flipped or filtered copy would
    // show in the comparison below.
    feed(pass, id, image);
    rs().render();
    const utils::Image got = output_of(id);
    EXPECT_EQ(got.data, read(image).data);
    save_png(got, "texture_screen_256x100");
    EXPECT_EQ(record(id).output(), output) << "the same texture every tick";
    // Three things hang together here: one allocation, one log line and the same texture on both
    // ticks.
    EXPECT_EQ(count_lines(cap, "Allocates Texture For Screen"), 1u);
}

TEST_F(ScreenTest, APipeOutputOfAnotherSizeIsStretchedOverTheWholeOutput) {
    const std::uint32_t id = screen(40, 30, 0);
    auto pass = pipe_to(id);
    // 7 to 40 is no whole factor, so the stretch has to sample between pixels. With a single
    // colour in the source, any other value in the result is a pixel left uncovered or mixed with
    // something outside the image.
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
    // Holding the old texture keeps its address in use, so the new one can't be mistaken for it
    // when the pointers are compared.
    const auto before = record(id).output();
    record(id).width = 24;
    // The new size is noticed during the frame, with no call to announce it; the same pipe image
    // then fills the larger texture.
    rs().render();
    const auto after = record(id).output();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->metadata().size, (utils::ImgSize{24, 16}));
    EXPECT_EQ(pixels_unlike(output_of(id), blue), 0u);
}

TEST_F(ScreenTest, AMismatchedGivenOutputLogsOnceWhileOtherScreensStillUpdate) {
    const std::uint32_t wrong = screen(32, 32, 0);
    const std::uint32_t fine = screen(32, 32, 0);
    auto given = backend->create_texture_2d({"Given", utils::ImageMetaData({16, 16}, utils::pixel::RGBA8)});
    // A given texture must have the screen's size. Here it is 16 x 16 on a 32 x 32 screen, so this
    // screen can't be filled.
    record(wrong).set_output(given, {});
    auto wrong_pass = pipe_to(wrong);
    auto fine_pass = pipe_to(fine);

    velmar::test::ScopedCapture cap("backend");
    for (int tick = 1; tick <= 3; ++tick) {
        // A new colour each tick, so that a healthy screen which stopped updating would fail and
        // not pass on last tick's picture.
        const auto image = solid(32, 32, tick_colour(tick));
        feed(wrong_pass, wrong, image);
        feed(fine_pass, fine, image);
        EXPECT_NO_THROW(rs().render());
        EXPECT_EQ(pixels_unlike(output_of(fine), tick_colour(tick)), 0u) << "tick " << tick;
    }
    // Three ticks with the same mismatch give one line; the report is tied to the texture, as the
    // second one below shows.
    EXPECT_EQ(count_lines(cap, "Screen Obj Dimension and Output Texture Dimension Doesn't Match"), 1u);
    EXPECT_EQ(record(wrong).output(), given) << "a given output is never replaced";

    // Another mismatched texture is reported again.
    record(wrong).set_output(
        backend->create_texture_2d({"Other", utils::ImageMetaData({8, 8}, utils::pixel::RGBA8)}), {});
    rs().render();
    EXPECT_EQ(count_lines(cap, "Screen Obj Dimension and Output Texture Dimension Doesn't Match"), 2u);
}

TEST_F(ScreenTest, UnknownModesAreTextureScreensAndEmptySizesAreSkipped) {
    velmar::test::ScopedCapture cap("backend");
    const std::uint32_t odd = screen(8, 8, 2);
    // 0.5 loses its fraction and becomes a width of 0, so this counts as an empty size although
    // the number is above zero.
    const std::uint32_t empty = screen(0.5f, 8, 0);
    for (int tick = 0; tick < 3; ++tick) EXPECT_NO_THROW(rs().render());
    ASSERT_TRUE(record(odd).output());
    EXPECT_EQ(record(odd).output()->metadata().size, (utils::ImgSize{8, 8}));
    EXPECT_FALSE(record(odd).surface()) << "only mode 1 makes a window";
    EXPECT_EQ(count_lines(cap, "Screen 1 Mode 2 Unknown: Shown as Texture"), 1u);

    EXPECT_FALSE(record(empty).output());
    EXPECT_EQ(count_lines(cap, "Screen 2 Has No Size"), 1u);
    // Being skipped is not final: once the width is 4, the next tick makes the texture.
    record(empty).width = 4;
    rs().render();
    EXPECT_TRUE(record(empty).output());

    // An empty window screen makes no window either.
    const std::uint32_t window = screen(0, 0, 1);
    rs().render();
    // The second tick shows that the message is not repeated for window screens either.
    rs().render();
    EXPECT_FALSE(record(window).surface());
    EXPECT_EQ(count_lines(cap, "Screen 3 Has No Size"), 1u);
}

// Throws from its process step every frame.
struct ThrowingFilter final : Filter {
    // The context is dropped, as process throws before it could need one.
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
    // Makes a pipe from the shared camera to the given screen. The order of the calls below
    // matters: the good pipe becomes 1 and the broken one 2, the numbers the log checks look for.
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
    // The filter throws on each of these ticks, and render() must neither let that out nor stop
    // serving the other pipe.
    for (int tick = 0; tick < 8; ++tick) EXPECT_NO_THROW(rs().render());
    // Two lines for three pipes: the broken one gets its inputs before its filter throws, and the
    // one without a screen gets none.
    EXPECT_EQ(count_lines(cap, "Assign Pipe Input (16, 16)"), 2u) << "both pipes on the screen got inputs";
    EXPECT_EQ(count_lines(cap, "Pipe 2 Frame Step Failed: filter broke"), 1u) << "logged once, not every tick";
    EXPECT_FALSE(cap.contains("Pipe 1 Frame Step Failed"));
    EXPECT_FALSE(cap.contains("No Camera For Pipe")) << "the pipe on no screen never ran";

    const auto colour = pass_of(good.id())->output().first;
    ASSERT_TRUE(colour);
    const utils::Image pipe_image = read(colour);
    const utils::Image screen_image = output_of(shown);
    save_png(screen_image, "camera_through_pipe_to_screen");
    // Camera, pipe and screen are all 16 x 16, so nothing is stretched and the bytes must match
    // exactly.
    EXPECT_EQ(screen_image.data, pipe_image.data);
    EXPECT_TRUE(record(broken).output()) << "the broken pipe's screen still has its texture";
}

TEST_F(ScreenTest, APipeThatBeginsWithAnOverlayShowsItFromTheFirstTickAndItsCameraIsNotDrawn) {
    const std::uint32_t shown = screen(16, 16, 0);
    // Gives the camera's id, the pipe and the overlay filter, which counts its runs and holds the
    // picture it shows.
    const auto [cam_id, pipe, layer] = overlay_road(shown, 16, 16, blue);

    velmar::test::ScopedCapture cap("backend");
    rs().render();
    EXPECT_EQ(layer->runs, 1) << "the first tick, before the camera has drawn anything";
    EXPECT_FALSE(cap.contains("No Color Ouput from Camera in Pipe"));
    // The overlay's own texture is the pipe's output, so it does not wait for a camera image.
    EXPECT_EQ(pass_of(pipe->id())->output().first, layer->picture);
    rs().render();
    EXPECT_EQ(pixels_unlike(output_of(shown), blue), 0u);

    // Nobody sees the camera: it has drawn nothing, not even into targets of its own.
    CamRenderContainer* camera = core().find_container(cam_id);
    ASSERT_TRUE(camera);
    // After two ticks the camera's pass still has no colour, which shows that drawing was left out
    // and not just hidden.
    EXPECT_FALSE(camera->material_pass().output().first);

    // A second pipe that shows the camera's image has it drawn again.
    auto& plain = rs().transform_service().create().second.get();
    // Whether a camera is drawn depends on all pipes that use it: this one has no filters and
    // shows the camera's image directly, so it needs one.
    plain.set_camera(core().find_container(cam_id)->camera());
    plain.set_screen(record(screen(16, 16, 0)));
    for (int tick = 0; tick < 3; ++tick) rs().render();
    EXPECT_TRUE(pass_of(plain.id())->output().first);
    // Two ticks before the second pipe and three after it: the overlay keeps running once a tick
    // when its camera is drawn again.
    EXPECT_EQ(layer->runs, 5);
}

}  // namespace
}  // namespace velmar::backend::test
