// A window surface and its swap chain on a real X server: sizes, injected keys, a resize and
// what the screen shows.
#include "backend/graph/device_factory.hpp"
#include "utils/process/heap_settings.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/resources/texture_manager.hpp"
#include "backend/device/window_surface.hpp"
#include "platform/win32/input.hpp"
#include "platform/win32/windows.hpp"
#include "support/capture_sink.hpp"
#include "utils/images/image_codec.hpp"
#include "backend/window/gpu_idle.hpp"
#include "support/xvfb_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace velmar::backend {
namespace {

using namespace velmar::win32;
using gpu::ComPtr;
using input::Key_action;
using input::Key_code;
using test::run_program;

// Initialising a constant at namespace scope makes the call run with the program's static data,
// before a fixture creates its device or window.
const bool heap_set = velmar::utils::keep_freed_memory();

// Presses and releases one key through XTest on a connection of our own.
void fake_key(KeySym sym) {
    // The key enters at the X server, as if typed, and goes to whichever window has the focus; the
    // test must have focused its window first. A keycode of 0 means the server's keyboard has no
    // such key. XSync waits until the server has handled both events, so closing the connection
    // can't lose them.
    Display* d = XOpenDisplay(test::xvfb_display().c_str());
    ASSERT_TRUE(d);
    const KeyCode code = XKeysymToKeycode(d, sym);
    ASSERT_NE(code, 0);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

using Rgb = std::array<std::uint8_t, 3>;
using KeyLog = std::vector<std::pair<Key_code, Key_action>>;

class X11WindowTest : public ::testing::Test {
protected:
    // The checks come in order of dependence: a server to talk to, SDL running, and SDL using the
    // x11 driver, without which xdotool and the screenshots would look at a different place from
    // the window. The last pump gives the server time to map the window and deliver its first
    // events.
    void SetUp() override {
        ASSERT_FALSE(test::xvfb_display().empty());
        ASSERT_TRUE(init_video()) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        device = std::make_unique<DeviceImpl>();
        surface = create_window_surface({"X11 Window", 800, 600, std::nullopt});
        // `impl` is a second view of the object `surface` owns, needed for the native handle. It
        // owns nothing and is valid just as long as `surface` is.
        impl = dynamic_cast<SurfaceContext*>(surface.get());
        ASSERT_TRUE(impl && impl->native_handle());
        chain = std::dynamic_pointer_cast<SwapChainDX11>(device->create_swap_chain(surface.get()));
        ASSERT_TRUE(chain);
        SurfaceInputcallbacks listener;
        listener.on_key = [this](Key_code k, Key_action a) { keys.emplace_back(k, a); };
        surface->add_input_callbacks(listener);
        pump_for(std::chrono::milliseconds(200));
    }
    // The swap chain was made by the device for the surface, so it goes first, and the surface
    // goes last.
    void TearDown() override {
        chain.reset();
        device.reset();
        surface.reset();
    }
    // Pumps until `done` holds or the time is up; returns `done`.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MSG m;
            if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE))
                pump_window_messages();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The condition never holds, so the time limit is what ends the loop; the false it returns
    // means nothing here.
    void pump_for(std::chrono::milliseconds time) { pump_until([] { return false; }, time); }
    // Looks at the screen until the window's top-left, middle and bottom-right corners show the given
    // colours (the X server shows a frame when it gets to it), or five seconds have gone.
    void expect_window_shows(const std::array<Rgb, 3>& want) {
        RECT r;
        ASSERT_TRUE(GetWindowRect(impl->native_handle(), &r));
        // The points are in screen coordinates, which suits a picture of the whole root window.
        // They lie 5 pixels inside the edges, and the middle one 5 above the centre line: in a
        // window 600 high it is row 295, clearly in the upper half of a picture split at row 300.
        const std::pair<long, long> points[] = {{r.left + 5, r.top + 5},
                                                {(r.left + r.right) / 2, (r.top + r.bottom) / 2 - 5},
                                                {r.right - 5, r.bottom - 5}};
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's picture.
        const auto shot = std::filesystem::temp_directory_path() / ("velmar_window_" + std::to_string(getpid()) + ".png");
        std::array<Rgb, 3> seen{};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // At least one picture is taken, and a mismatch is retried rather than reported at once.
        // The comparison after the loop uses the last picture, so a failure names the point and
        // the colour that was really there.
        do {
            pump_for(std::chrono::milliseconds(100));
            ASSERT_EQ(run_program({"import", "-window", "root", shot.string()}), 0);
            std::ifstream in(shot, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const utils::Image image = utils::decode_image_rgba(bytes);
            for (std::size_t i = 0; i < 3; ++i) {
                const auto [x, y] = points[i];
                const std::uint8_t* p = &image.data[(std::size_t(y) * image.meta.size.width + std::size_t(x)) * 4];
                seen[i] = {p[0], p[1], p[2]};
            }
        } while (seen != want && std::chrono::steady_clock::now() < deadline);
        std::filesystem::remove(shot);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(seen[i], want[i]) << points[i].first << "," << points[i].second;
    }
    // Fills the back buffer with blue.
    void clear_back_buffer_blue() {
        const auto back = chain->replace_back_buffer();
        ComPtr<gpu::ID3D11RenderTargetView> view;
        ASSERT_EQ(device->group.device->CreateRenderTargetView(device->textures.resource(back->id).get(), nullptr,
                                                             view.put()),
                  gpu::S_OK);
        const float colour[4] = {0.f, 0.f, 1.f, 1.f};
        device->group.immediate->ClearRenderTargetView(view.get(), colour);
    }
    std::string x_window() {
        SDL_SysWMinfo info;
        // SDL reads the version to learn which layout of the structure the caller has, so it must
        // be filled in before the call. The X window id is returned in decimal, as xdotool takes
        // it on its command line.
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(impl->native_handle()), &info));
        return std::to_string(info.info.x11.window);
    }
    std::unique_ptr<DeviceDX11> device;
    std::unique_ptr<ISurfaceContext> surface;
    SurfaceContext* impl = nullptr;
    std::shared_ptr<SwapChainDX11> chain;
    KeyLog keys;
};

TEST_F(X11WindowTest, TheClientAreaIsTheAskedSize) {
    EXPECT_EQ(surface->client_size(), (SurfaceSize{800, 600}));
    EXPECT_EQ(chain->back_buffer_size(), (SurfaceSize{800, 600}));
    const auto monitors = surface->monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].size, (utils::ImgSize{velmar::test::xvfb_width, velmar::test::xvfb_height}));
}

TEST_F(X11WindowTest, InjectedKeysArriveWithTheirCodes) {
    const std::string window = x_window();
    ASSERT_EQ(run_program({"xdotool", "mousemove", "--window", window, "100", "100"}), 0);
    // The key commands below name no window, so the keys go to the focused one. The log is cleared
    // after a short pump so that events caused by the focus change don't count.
    ASSERT_EQ(run_program({"xdotool", "windowfocus", window}), 0);
    pump_for(std::chrono::milliseconds(100));
    keys.clear();
    ASSERT_EQ(run_program({"xdotool", "key", "a"}), 0);
    ASSERT_TRUE(pump_until([&] { return keys.size() >= 2; }));
    EXPECT_EQ(keys, (KeyLog{{Key_code::A, Key_action::Press}, {Key_code::A, Key_action::Release}}));

    keys.clear();
    ASSERT_EQ(run_program({"xdotool", "key", "Shift_L"}), 0);
    ASSERT_TRUE(pump_until([&] { return keys.size() >= 2; }));
    EXPECT_EQ(keys, (KeyLog{{Key_code::LeftShift, Key_action::Press}, {Key_code::LeftShift, Key_action::Release}}));

    // xdotool presses Control_L before Control_R to set the modifier: XTest directly instead.
    for (auto [sym, code] : {std::pair{XK_Control_R, Key_code::RightControl}, std::pair{XK_Alt_R, Key_code::RightAlt},
                             std::pair{XK_Shift_R, Key_code::RightShift}}) {
        keys.clear();
        fake_key(sym);
        ASSERT_TRUE(pump_until([&] { return keys.size() >= 2; }));
        // The wait above ends at two entries. Pumping a little longer lets a surplus event arrive,
        // such as a modifier reported a second time, and the exact comparison then fails.
        pump_for(std::chrono::milliseconds(50));
        EXPECT_EQ(keys, (KeyLog{{code, Key_action::Press}, {code, Key_action::Release}})) << XKeysymToString(sym);
    }
}

TEST_F(X11WindowTest, TheCursorMovesWhereItIsPut) {
    ASSERT_TRUE(SetCursorPos(200, 150));
    pump_for(std::chrono::milliseconds(50));
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 150);
}

TEST_F(X11WindowTest, AResizeRenewsTheBuffersUnderTheSameRecord) {
    const auto back = chain->replace_back_buffer();
    // Copied now because the point of the test is that the number survives: after the resize the
    // back buffer must answer with this same id.
    const std::uint32_t id = back->id;
    test::ScopedCapture cap("device");
    // SWP_NOMOVE makes the two zeros count for nothing, so the window keeps its place and just its
    // size changes.
    SetWindowPos(impl->native_handle(), nullptr, 0, 0, 1024, 768, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(pump_until([&] {
        return surface->client_size() == SurfaceSize{1024, 768} && cap.contains("Window Surface Resize 1024 768");
    }));
    EXPECT_FALSE(cap.contains("Swap Chain Buffers Resize")) << "buffers follow at the next present";
    // Made while the buffers still have the old size. Holding this pointer across the present must
    // not keep the old texture's resource alive: its release is expected in the log, and a fresh
    // call afterwards must give one of 1024 by 768.
    const auto old_depth = chain->make_target_texture();
    chain->present();
    EXPECT_TRUE(cap.contains("Swap Chain Buffers Resize"));
    // Through the texture manager, which lets the buffers go: no stand-ins of the swap chain's own.
    EXPECT_TRUE(cap.contains(fmt::format("Texture {} Resource Released", id)));
    EXPECT_TRUE(cap.contains(fmt::format("Texture {} Resource Released", old_depth->id)));
    EXPECT_EQ(chain->replace_back_buffer()->id, id);
    EXPECT_EQ(chain->back_buffer_size(), (SurfaceSize{1024, 768}));
    const auto depth = chain->make_target_texture();
    EXPECT_EQ(depth->views[0].meta.size, (utils::ImgSize{1024, 768}));
}

constexpr Rgb blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0};

TEST_F(X11WindowTest, APresentedClearShowsOnTheScreen) {
    clear_back_buffer_blue();
    chain->present();
    test::finish_gpu(device->group.device.get(), device->group.immediate.get());
    expect_window_shows({blue, blue, blue});
}

// The pipe's image goes to the window in the present's own blit: the back buffer (blue here) is
// not what is shown, and row 0 of the image is the window's top.
TEST_F(X11WindowTest, APresentedTextureShowsOnTheScreenTheRightWayUp) {
    clear_back_buffer_blue();
    const SurfaceSize size = chain->back_buffer_size();
    TextureDesc desc;
    // The upload below fills level 0 alone, so the texture is made without smaller levels.
    desc.mip_maps = false;
    desc.meta = utils::ImageMetaData({size.width, size.height}, utils::pixel::RGBA8);
    const auto image = device->textures.create_render_texture("Halves", desc);
    std::vector<std::uint32_t> pixels(std::size_t{size.width} * size.height);
    // With 600 rows, rows 0 to 299 become red and 300 to 599 green. The value 0xff0000ff lies in
    // memory as ff 00 00 ff on a little-endian machine: full red, no green or blue, opaque.
    for (std::size_t y = 0; y < size.height; ++y)
        std::fill_n(pixels.begin() + std::ptrdiff_t(y * size.width), size.width,
                    y < size.height / 2 ? 0xff0000ffu : 0xff00ff00u);  // red above green, bytes R G B A
    {
        // The immediate context must not be used by two threads at once, so the upload holds the
        // group's mutex. The block releases it before the present. The row pitch is in bytes: 800
        // pixels take 3200.
        std::lock_guard lock(device->group.mutex);
        device->group.immediate->UpdateSubresource(device->textures.resource(image->id).get(), 0, nullptr,
                                                   pixels.data(), size.width * 4, 0);
    }
    chain->present_texture(image);
    test::finish_gpu(device->group.device.get(), device->group.immediate.get());
    // The middle point lies just above the split, so it must be red. An upside-down picture would
    // read green, green, red, and the blue back buffer would show blue at all three.
    expect_window_shows({red, red, green});
}

TEST_F(X11WindowTest, PresentingWhileMinimisedDoesNotThrow) {
    test::ScopedCapture cap("device");
    ShowWindow(impl->native_handle(), SW_MINIMIZE);
    pump_for(std::chrono::milliseconds(100));
    // A minimised window reports a client area of 0 by 0. Presenting must neither throw nor resize
    // the buffers to that size. They stay at 800 by 600, so the restored window fits them again
    // and no resize may be logged by the end.
    EXPECT_EQ(surface->client_size(), (SurfaceSize{0, 0}));
    EXPECT_NO_THROW(chain->present());
    EXPECT_NO_THROW(chain->present());
    ShowWindow(impl->native_handle(), SW_RESTORE);
    pump_for(std::chrono::milliseconds(100));
    EXPECT_EQ(surface->client_size(), (SurfaceSize{800, 600}));
    EXPECT_NO_THROW(chain->present());
    EXPECT_FALSE(cap.contains("Swap Chain Buffers Resize"));
}

}  // namespace
}  // namespace velmar::backend
