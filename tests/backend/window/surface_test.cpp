// The window surface: listeners, handlers, monitors, full screen, and what its end leaves behind.
#include "backend/device/window_surface.hpp"
#include "event_injection.hpp"
#include "platform/win32/windows.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::backend {
namespace {

using input::Key_action;
using input::Key_code;
using namespace velmar::win32;

using velmar::test::pump_all;

// Gives each test a 320x200 window with a surface over it. Input is pushed into SDL's queue and
// reaches the surface's listeners only once pump_all has run, so a test pumps before it checks.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(init_video());
        window = std::make_shared<Window>("surface_class", "surface", utils::ImgSize{320, 200});
        ASSERT_TRUE(window->handle());
        surface = std::make_unique<SurfaceContext>(window);
        // Clears the events that opening the window queued, so a test starts with only its own.
        pump_all();
    }
    void TearDown() override {
        // The surface goes before the window it listens to. A test may have reset either one
        // already; resetting an empty pointer does nothing.
        surface.reset();
        window.reset();
        // SDL's queue is shared by the whole process, so what the closing window leaves there
        // would otherwise reach the next test.
        pump_all();
    }
    // A listener that writes its tag for every key.
    SurfaceInputcallbacks tagged(char tag) {
        SurfaceInputcallbacks c;
        // Captures the fixture, so the listener may be called only while the fixture lives.
        c.on_key = [this, tag](Key_code, Key_action) { log += tag; };
        return c;
    }
    void press_a() {
        test::push_key(window->handle(), SDLK_a, true);
        pump_all();
    }

    std::shared_ptr<Window> window;
    std::unique_ptr<SurfaceContext> surface;
    std::string log;
};

TEST_F(SurfaceTest, KeysReachListenersInOrderSkippingEmptyOnes) {
    surface->add_input_callbacks(tagged('a'));
    // This listener has no on_key set; dispatch has to pass over it and still reach the one behind
    // it.
    surface->add_input_callbacks(SurfaceInputcallbacks{});
    surface->add_input_callbacks(tagged('c'));
    press_a();
    EXPECT_EQ(log, "ac");
}

TEST_F(SurfaceTest, RemovingShiftsLaterListenersDownAndChecksTheIndex) {
    EXPECT_EQ(surface->add_input_callbacks_indexed(tagged('0')), 0u);
    EXPECT_EQ(surface->add_input_callbacks_indexed(tagged('1')), 1u);
    EXPECT_EQ(surface->add_input_callbacks_indexed(tagged('2')), 2u);
    surface->remove_input_callbacks(0);
    // After the first removal the list is 1, 2, so index 1 now means the listener tagged 2 and
    // only 1 remains.
    surface->remove_input_callbacks(1);  // the former index 2
    press_a();
    EXPECT_EQ(log, "1");
    EXPECT_THROW(surface->remove_input_callbacks(1), std::out_of_range);
    // The largest index would wrap to 0 in a check that adds one to it, and so would slip through.
    EXPECT_THROW(surface->remove_input_callbacks(0xFFFFFFFFu), std::out_of_range);
    log.clear();
    press_a();
    EXPECT_EQ(log, "1") << "a refused removal changes nothing";
}

TEST_F(SurfaceTest, ResizesAreLoggedAndHandled) {
    std::vector<SurfaceSize> sizes;
    surface->set_resize_handler([&](const SurfaceSize& s) { sizes.push_back(s); });
    test::ScopedCapture cap("device");
    // SWP_NOMOVE makes the call ignore the position 0, 0; only the size changes.
    SetWindowPos(window->handle(), nullptr, 0, 0, 1280, 720, SWP_NOMOVE | SWP_NOZORDER);
    pump_all();
    // Sends the notice directly, without a window event. The handler and the log see 640x360 while
    // the window stays at 1280x720.
    surface->notify_resize({640, 360});
    EXPECT_EQ(sizes, (std::vector<SurfaceSize>{{1280, 720}, {640, 360}}));
    EXPECT_TRUE(cap.contains("Window Surface Resize 1280 720"));
    EXPECT_TRUE(cap.contains("Window Surface Resize 640 360"));
    EXPECT_EQ(surface->client_size(), (SurfaceSize{1280, 720})) << "a notice does not resize the window";
}

TEST_F(SurfaceTest, CloseForwardsAndRecords) {
    EXPECT_EQ(surface->is_closed(), 0u);
    surface->close();
    EXPECT_EQ(surface->is_closed(), 1u) << "even with no handler";
    int closes = 0;
    surface->set_close_handler([&] { ++closes; });
    surface->close();
    test::push_window_event(window->handle(), SDL_WINDOWEVENT_CLOSE);
    pump_all();
    // One from close() and one from the window event; the first close() came before the handler
    // was set.
    EXPECT_EQ(closes, 2);
    // Closing is passed on as a request: the window stays until its owner lets it go.
    EXPECT_TRUE(IsWindow(window->handle()));
}

TEST_F(SurfaceTest, TheSurfaceEndsBeforeItsWindowWithoutBeingCalled) {
    // A window that outlives its surface (or closes as it dies) must not call into it.
    int closes = 0, keys = 0;
    surface->set_close_handler([&] { ++closes; });
    SurfaceInputcallbacks c;
    c.on_key = [&](Key_code, Key_action) { ++keys; };
    surface->add_input_callbacks(c);
    surface.reset();
    press_a();
    window->request_close();
    // Copied first, because the window object that holds it is gone after the reset and the handle
    // is still needed for the last check.
    HWND h = window->handle();
    window.reset();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(SurfaceTest, MonitorsAndMoves) {
    const auto all = surface->monitors();
    ASSERT_GE(all.size(), 1u);
    EXPECT_EQ(all[0].name, "\\\\.\\DISPLAY1\\Monitor0");
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_EQ(all[0].size, (utils::ImgSize{std::uint64_t(display.w), std::uint64_t(display.h)}));
    EXPECT_EQ(surface->current_monitor().name, all[0].name);

    test::ScopedCapture cap("device");
    // An unknown name is ignored: no exception, no change of size and no line in the device log.
    surface->move_to_monitor("no such monitor");
    EXPECT_EQ(surface->client_size(), (SurfaceSize{320, 200}));
    EXPECT_TRUE(cap.sink().lines().empty());
    // Moving to a known monitor also grows the window from 320x200 to the display's full size.
    surface->move_to_monitor(all[0].name);
    EXPECT_EQ(surface->client_size(), (SurfaceSize{std::uint32_t(display.w), std::uint32_t(display.h)}));
}

// Sets the state through one name and reads it through the other, in both directions.
TEST_F(SurfaceTest, BorderlessAndFullScreenAreOneState) {
    surface->set_full_screen(true);
    EXPECT_TRUE(surface->is_borderless());
    surface->set_borderless(false);
    EXPECT_FALSE(surface->is_full_screen());
}

TEST(WindowSurfaceFactoryTest, TitleClassAndIcon) {
    // This test has no fixture, so it starts the video layer itself.
    ASSERT_TRUE(init_video());
    WindowSurfaceConfig config{"Factory Window", 200, 150, std::nullopt};
    auto plain = create_window_surface(config);
    auto* impl = dynamic_cast<SurfaceContext*>(plain.get());
    ASSERT_TRUE(impl);
    EXPECT_EQ(plain->client_size(), (SurfaceSize{200, 150}));
    char title[64];
    GetWindowTextA(impl->native_handle(), title, sizeof title);
    EXPECT_STREQ(title, "Factory Window");
    EXPECT_EQ(window_icon(impl->native_handle(), ICON_BIG), nullptr) << "no icon: the default stays";
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "Factory Window_class";
    // RegisterClassA returns 0 for a name that is already registered, so the failure shows that
    // the factory made a class named after the title plus "_class".
    EXPECT_EQ(RegisterClassA(&wc), 0) << "the surface's class exists";

    config.title = "Icon Window";
    config.icon = utils::Image(utils::ImgSize{2, 2}, utils::pixel::RGBA8);
    auto with_icon = create_window_surface(config);
    EXPECT_NE(window_icon(dynamic_cast<SurfaceContext&>(*with_icon).native_handle(), ICON_BIG), nullptr);
    config.title = "Bad Icon";
    // A one-channel picture cannot serve as an icon, and the factory throws instead of opening the
    // window without one.
    config.icon = utils::Image(utils::ImgSize{2, 2}, utils::pixel::R8);
    EXPECT_THROW(create_window_surface(config), std::runtime_error);
    MSG m;
    // Takes the leftover messages out of the queue without dispatching them, so later tests do not
    // meet them.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace velmar::backend
