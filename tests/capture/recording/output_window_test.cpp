// The frame output window shows written images through its own device, toggles full screen on
// F or Enter, and refuses injected input.
#include "backend/window/event_injection.hpp"
#include "backend/core/device_context.hpp"
#include "backend/core/texture_types.hpp"
#include "backend/device/win32_window.hpp"
#include "capture/recording/ext_window_sink.hpp"
#include "capture/recording/output_window.hpp"
#include "platform/win32/windows.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace velmar::screen {
namespace {

using namespace std::chrono_literals;

utils::Image filled(std::uint64_t width, std::uint64_t height, std::uint32_t rgba) {
    utils::Image image({width, height}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < image.data.size(); i += 4) std::memcpy(&image.data[i], &rgba, 4);
    return image;
}

win32::HWND handle_of(Window_RDevice& window) {
    return dynamic_cast<backend::SurfaceContext&>(*window.device_window()->surface).native_handle();
}

void pump_all(Window_RDevice& window) {
    win32::MSG m;
    while (win32::PeekMessageA(&m, nullptr, 0, 0, win32::PM_NOREMOVE)) window.pump_events();
}

TEST(OutputWindowTest, WritesUploadIntoOneTextureUntilTheSizeChanges) {
    auto made = make_output_window("Output One", {64, 48});
    auto& window = dynamic_cast<Window_RDevice&>(*made);
    EXPECT_EQ(window.size(), (utils::ImgSize{64, 48}));
    EXPECT_EQ(window.title(), "Output One");
    auto writer = window.writer();
    EXPECT_FALSE(writer->is_enabled());  // written to all the same
    const auto& shown = *window.device_window();

    writer->write(filled(32, 16, 0xff0000ffu));
    const auto first = shown.texture;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Inter Tex");
    writer->write(filled(32, 16, 0xffff0000u));
    EXPECT_EQ(shown.texture, first);
    auto pixels = shown.device->create_immediate_context()->read_image_view(first->views.at(0));
    EXPECT_EQ(pixels.at(0)->data[0], 0x00);
    EXPECT_EQ(pixels.at(0)->data[2], 0xff) << "the last image is in the texture";

    writer->write(filled(32, 17, 0xffff0000u));
    ASSERT_NE(shown.texture, first);
    EXPECT_EQ(shown.texture->views.at(0).meta.size, (utils::ImgSize{32, 17}));
    writer->write(filled(33, 17, 0xffff0000u));
    EXPECT_EQ(shown.texture->views.at(0).meta.size, (utils::ImgSize{33, 17}));
}

TEST(OutputWindowTest, FreshPressOfFOrEnterTogglesFullScreen) {
    Window_RDevice window("Output Keys", {64, 48});
    const auto hwnd = handle_of(window);
    auto& surface = *window.device_window()->surface;
    struct Step {
        SDL_Keycode key;
        bool down;
        bool repeat;
        bool full_after;
    };
    const Step steps[] = {
        {SDLK_f, true, false, true},        {SDLK_f, true, true, true},    // a held key does not toggle again
        {SDLK_f, false, false, true},       {SDLK_RETURN, true, false, false},
        {SDLK_RETURN, false, false, false}, {SDLK_g, true, false, false},
    };
    for (const Step& s : steps) {
        test::push_key(hwnd, s.key, s.down, s.repeat);
        pump_all(window);
        EXPECT_EQ(surface.is_full_screen(), s.full_after) << "key " << s.key << " down " << s.down;
    }
}

TEST(OutputWindowTest, CloseRequestReachesTheCallbackAndTheWindowStays) {
    Window_RDevice window("Output Close", {64, 48});
    int asked = 0;
    window.set_close_callback([&] { ++asked; });
    test::push_window_event(handle_of(window), SDL_WINDOWEVENT_CLOSE);
    pump_all(window);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.is_open());
    EXPECT_FALSE(window.is_closed());
}

TEST(OutputWindowTest, InjectedInputIsRefusedWithAMessage) {
    velmar::test::ScopedCapture cap("screen");
    Window_RDevice window("Output Input", {64, 48});
    EXPECT_FALSE(window.mouse_click(false, {1, 1}));
    EXPECT_FALSE(window.key_press(input::Key_code::A));
    window.set_response_time(5ms);
    EXPECT_EQ(window.response_time(), 25ms);
    EXPECT_EQ(window.window_status(), 0);
    EXPECT_EQ(window.capture(), nullptr);
    EXPECT_TRUE(cap.contains("Input Mouse not in Window RDevice"));
    EXPECT_TRUE(cap.contains("Input KeyBoard not in Window RDevice"));
    EXPECT_TRUE(cap.contains("No Input Response Time for Milli Seconds"));
}

TEST(OutputWindowTest, WriterOutlivingItsWindowDoesNothing) {
    std::shared_ptr<IScreenWriter> writer;
    {
        Window_RDevice window("Output Gone", {32, 32});
        writer = window.writer();
        writer->write(filled(8, 8, 0xff00ff00u));
    }
    writer->write(filled(8, 8, 0xff00ff00u));
    writer->flush();
    EXPECT_EQ(writer->write_status(), 0);
}

TEST(ExtWindowSinkTest, ShowsQueuedImagesAndStopsWithinARound) {
    auto owned = std::make_unique<vosk::ExtWindowSink>("External Out", utils::ImgSize{64, 48}, 2);
    auto& sink = *owned;
    // A full queue lets its oldest image go.
    for (std::uint32_t i = 0; i < 3; ++i) sink.push(filled(16, 16, 0xff000000u | i));
    EXPECT_EQ(sink.queued(), 2u);
    sink.record();
    sink.record();  // already recording: one loop
    EXPECT_TRUE(sink.is_recording());
    // Generous deadlines: a loaded machine makes the rounds late, not the loop wrong.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (sink.queued() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(sink.queued(), 0u) << "the loop shows one image a round";
    sink.stop();
    EXPECT_FALSE(sink.is_recording());
    // Recording again after a stop starts a new loop with a new window.
    sink.record();
    sink.push(filled(16, 16, 0xff0000ffu));
    deadline = std::chrono::steady_clock::now() + 30s;
    while (sink.queued() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(sink.queued(), 0u);
    const auto stopped = std::chrono::steady_clock::now();
    sink.stop();
    owned.reset();  // waits for the loop
    // A round is 33 ms; the bound leaves room for a loaded machine and still catches a loop that
    // outlives its stop.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 3s);
}

}  // namespace
}  // namespace velmar::screen
