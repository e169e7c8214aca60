// Monitors and windows of a real X server: their lists, graphics and GDI capture with exact
// pixels, resizing and closing, and input injected into the captured window.
#include "capture/screen/gdi_capture.hpp"
#include "capture/screen/screen_logger.hpp"
#include "capture/screen/screens.hpp"
#include "support/capture_sink.hpp"
#include "support/xvfb_server.hpp"
#include "test_window.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace velmar;
using namespace velmar::screen;
using velmar::test::eventually;
using velmar::test::ScopedCapture;
using velmar::test::TestWindow;

namespace {

std::array<int, 4> pixel(const utils::Image& image, std::uint64_t x, std::uint64_t y) {
    const std::uint8_t* p = image.data.data() + y * image.meta.row_step + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

constexpr std::array<int, 4> red{255, 0, 0, 255};
constexpr std::array<int, 4> blue{0, 0, 255, 255};
constexpr std::array<int, 4> green{0, 255, 0, 255};

// The next frame as a plain image; 0 x 0 when the capture has none.
utils::Image grab(IScreenCapture& capture) {
    auto frame = capture.grab_frame();
    return frame ? *frame : empty_image();
}

// A frame of the capture once one has come.
utils::Image first_frame(IScreenCapture& capture, utils::ImgSize size) {
    utils::Image frame;
    eventually([&] {
        frame = grab(capture);
        return frame.meta.size == size;
    });
    return frame;
}

bool listed(const std::string& title) {
    const auto windows = list_windows();
    return std::any_of(windows.begin(), windows.end(), [&](const Window_pms& w) { return w.title == title; });
}

}  // namespace

TEST(Screens, ListsVisibleTitledWindowsAndTheMonitors) {
    TestWindow shown("Alpha Window", 120, 80);
    TestWindow lower("program manager", 30, 20);
    TestWindow desktop("Program Manager", 30, 20);
    TestWindow hidden("Hidden Window", 30, 20, 0, 0, false);
    TestWindow untitled("", 30, 20);
    const auto windows = list_windows();
    const auto alpha = std::find_if(windows.begin(), windows.end(), [](auto& w) { return w.title == "Alpha Window"; });
    ASSERT_NE(alpha, windows.end());
    EXPECT_EQ(alpha->size, (utils::ImgSize{120, 80}));
    EXPECT_TRUE(listed("program manager"));
    EXPECT_FALSE(listed("Program Manager"));
    EXPECT_FALSE(listed("Hidden Window"));
    for (const auto& w : windows) EXPECT_FALSE(w.title.empty());

    const auto monitors = list_monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].name, "Display 0");
    EXPECT_EQ(monitors[0].size, (utils::ImgSize{velmar::test::xvfb_width, velmar::test::xvfb_height}));
    EXPECT_FALSE(open_monitor_screen({"Display 7", {}}));
}

TEST(Screens, AWindowThatIsNotThereOpensNoScreen) {
    ScopedCapture log("screen");
    EXPECT_FALSE(open_window_screen("No Such Window", true));
    EXPECT_TRUE(log.contains("Window No Such Window not present", spdlog::level::err));
}

TEST(Screens, GraphicsCaptureShowsTheWindowTopDownInRgba) {
    TestWindow window("Captured DX", 64, 48);
    ScopedCapture log("screen");
    auto screen = open_window_screen("Captured DX", true);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(log.contains("DX Capture Win Screen", spdlog::level::info));
    EXPECT_EQ(screen->name(), "Captured DX");
    EXPECT_EQ(screen->size(), (utils::ImgSize{64, 48}));
    auto capture = screen->capture();
    EXPECT_EQ(capture, screen->capture());
    EXPECT_EQ(grab(*capture).meta.size, (utils::ImgSize{0, 0}));  // nothing before the start
    capture->start();
    EXPECT_TRUE(capture->is_started());
    const utils::Image frame = first_frame(*capture, {64, 48});
    ASSERT_EQ(frame.meta.size, (utils::ImgSize{64, 48}));
    EXPECT_EQ(frame.meta.format, utils::pixel::RGBA8);
    EXPECT_EQ(pixel(frame, 0, 0), red);
    EXPECT_EQ(pixel(frame, 7, 7), red);
    EXPECT_EQ(pixel(frame, 8, 0), blue);
    EXPECT_EQ(pixel(frame, 0, 47), blue);
    EXPECT_EQ(pixel(frame, 63, 47), blue);

    // A resize is noticed within a few frames and the frames follow it.
    window.resize(40, 30, 0x00FF00, 0xFF0000);
    const utils::Image resized = first_frame(*capture, {40, 30});
    ASSERT_EQ(resized.meta.size, (utils::ImgSize{40, 30}));
    EXPECT_EQ(pixel(resized, 39, 29), green);
    EXPECT_TRUE(log.contains("Screen Capture Resize", spdlog::level::info));
}

TEST(Screens, AClosedWindowClosesItsScreenOnce) {
    auto window = std::make_unique<TestWindow>("Short Lived", 32, 32);
    auto screen = open_window_screen("Short Lived", true);
    ASSERT_TRUE(screen);
    std::atomic<int> closed{0};
    screen->set_close_callback([&] { ++closed; });
    auto capture = screen->capture();
    capture->start();
    first_frame(*capture, {32, 32});
    window->destroy();
    ASSERT_TRUE(eventually([&] { return screen->is_closed(); }));
    EXPECT_TRUE(eventually([&] { return closed == 1; }));
    // The capturer is dropped just after the callback; until then its size query fails with
    // the dead window's error.
    EXPECT_TRUE(eventually([&] {
        try {
            return capture->size() == utils::ImgSize{0, 0};
        } catch (const std::exception&) {
            return false;
        }
    }));
    EXPECT_FALSE(screen->is_open());
    EXPECT_EQ(screen->size(), (utils::ImgSize{0, 0}));
    EXPECT_EQ(screen->name(), "");
    EXPECT_EQ(capture->size(), (utils::ImgSize{0, 0}));
    EXPECT_EQ(grab(*capture).meta.size, (utils::ImgSize{0, 0}));
    EXPECT_TRUE(capture->is_started());
    EXPECT_EQ(closed, 1);
}

// The close runs on a thread of the screen's own; the screen going away waits for it, and for the
// callback it is in, so nothing of the screen is used after it is gone.
TEST(Screens, AScreenDestroyedWhileItsWindowClosesWaitsForTheClose) {
    auto window = std::make_unique<TestWindow>("Closing Slowly", 32, 32);
    auto screen = open_window_screen("Closing Slowly", true);
    ASSERT_TRUE(screen);
    std::atomic<bool> entered{false}, left{false};
    screen->set_close_callback([&] {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow close handler
        left = true;
    });
    auto capture = screen->capture();
    capture->start();
    first_frame(*capture, {32, 32});
    window->destroy();
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    screen.reset();
    EXPECT_TRUE(left) << "the screen went while its close callback was running";
    EXPECT_EQ(capture->size(), (utils::ImgSize{0, 0}));  // the capturer went with the close
}

TEST(Screens, GdiCaptureGivesTheSamePixelsAndPollsForTheWindow) {
    auto window = std::make_unique<TestWindow>("Captured DC", 64, 48);
    ScopedCapture log("screen");
    auto screen = open_window_screen("Captured DC", false);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(log.contains("DC Capture Win Screen", spdlog::level::info));
    screen->set_close_callback([] { FAIL() << "GDI screens never report closing"; });
    EXPECT_TRUE(log.contains("Close Event Screen Capture DC Not Implement", spdlog::level::err));
    auto capture = screen->capture();
    EXPECT_TRUE(capture->is_started());
    const utils::Image frame = grab(*capture);
    ASSERT_EQ(frame.meta.size, (utils::ImgSize{64, 48}));
    EXPECT_EQ(pixel(frame, 0, 0), red);
    EXPECT_EQ(pixel(frame, 8, 0), blue);
    EXPECT_EQ(pixel(frame, 0, 47), blue);
    EXPECT_EQ(screen->size(), (utils::ImgSize{64, 48}));
    EXPECT_EQ(screen->name(), "Captured DC");
    EXPECT_TRUE(screen->is_open());
    window->destroy();
    EXPECT_TRUE(screen->is_closed());
    EXPECT_EQ(grab(*capture).meta.size, (utils::ImgSize{0, 0}));
}

TEST(Screens, AMonitorScreenSeesTheWindowsOnItAndTakesNoInput) {
    TestWindow window("On Screen", 50, 40, 0x00FF00, 0xFF0000);
    window.move(200, 100);
    auto screen = open_monitor_screen({"Display 0", {}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->name(), "Display 0");
    EXPECT_EQ(screen->size(), (utils::ImgSize{velmar::test::xvfb_width, velmar::test::xvfb_height}));
    EXPECT_FALSE(screen->mouse_click(false, {1, 1}));
    EXPECT_FALSE(screen->key_press(input::Key_code::A));
    screen->set_response_time(std::chrono::milliseconds(80));
    EXPECT_EQ(screen->response_time(), std::chrono::milliseconds(25));
    auto capture = screen->capture();
    EXPECT_NE(capture, screen->capture());
    capture->start();
    utils::Image frame;
    ASSERT_TRUE(eventually([&] {
        frame = grab(*capture);
        return frame.meta.size.width == velmar::test::xvfb_width && pixel(frame, 220, 120) == green;
    }));
    EXPECT_EQ(pixel(frame, 200, 100), red);
}

TEST(Screens, ClicksAndKeysReachTheCapturedWindow) {
    for (const bool dx : {true, false}) {
        SCOPED_TRACE(dx ? "graphics capture" : "GDI");
        TestWindow window("Input Target", 100, 80);
        window.move(300, 200);
        auto screen = open_window_screen("Input Target", dx);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->response_time(), std::chrono::milliseconds(25));
        screen->set_response_time(std::chrono::milliseconds(5));
        ASSERT_TRUE(screen->mouse_click(false, {10, 20}));
        auto press = window.wait_for([](const XEvent& e) { return e.type == ButtonPress; });
        ASSERT_TRUE(press);
        EXPECT_EQ(press->xbutton.button, 1u);
        EXPECT_EQ(press->xbutton.x, 10);
        EXPECT_EQ(press->xbutton.y, 20);
        ASSERT_TRUE(screen->mouse_click(true, {50, 40}));
        press = window.wait_for([](const XEvent& e) { return e.type == ButtonPress; });
        ASSERT_TRUE(press);
        EXPECT_EQ(press->xbutton.button, 3u);

        ASSERT_TRUE(screen->key_press(input::Key_code::Right));
        auto key = window.wait_for([](const XEvent& e) { return e.type == KeyPress; });
        ASSERT_TRUE(key);
        EXPECT_EQ(XLookupKeysym(&key->xkey, 0), static_cast<KeySym>(XK_Right));
        // The key is let go again, so nothing stays held on the display.
        EXPECT_TRUE(window.wait_for([](const XEvent& e) { return e.type == KeyRelease; }));
        EXPECT_FALSE(screen->key_press(static_cast<input::Key_code>(69)));
    }
}

TEST(Screens, AFailedStepIsLoggedWithTheSystemsReason) {
    auto window = std::make_unique<TestWindow>("Vanishing Target", 40, 40);
    auto screen = open_window_screen("Vanishing Target", false);
    ASSERT_TRUE(screen);
    window->destroy();
    ScopedCapture log("screen");
    EXPECT_FALSE(screen->mouse_click(false, {1, 1}));
    EXPECT_TRUE(log.contains("Set ForeGround (Due To) Invalid window handle.", spdlog::level::warn));
}
