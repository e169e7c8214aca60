// Window screens: titles, surface listeners, what each present shows, resizing, and a failing
// window that the frame survives.
#include "backend/system/screen_service.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "backend/device/window_surface.hpp"
#include "../fixture/screen_fixture.hpp"
#include "platform/win32/gdi.hpp"
#include "platform/win32/windows.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::backend::test {
namespace {

class WindowScreenTest : public ScreenBackendTest {
protected:
    bool with_windows() const override { return true; }
};

TEST_F(WindowScreenTest, AFailingScreenIsLoggedAndTheFrameGoesOn) {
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

TEST_F(WindowScreenTest, AWindowScreenTakesItsTitleAndCallsItsSurfaceListenerOnce) {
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

// Tick k: the screens run, then the pipe step takes the camera's image C_k (fed here). The
// present of tick k shows C_(k-1), in that same tick.
TEST_F(WindowScreenTest, AWindowPresentsThePipeImageOfTheTickBefore) {
    const std::uint32_t id = screen(64, 48, 1);
    auto pass = pipe_to(id);
    auto renderer = renderer_of(id);
    for (int k = 1; k <= 4; ++k) {
        rs().render();
        renderer->wait_copies();
        const auto shown = renderer->shown();
        if (k == 1) {
            EXPECT_FALSE(shown) << "nothing to show before the pipe's first image";
        } else {
            ASSERT_TRUE(shown);
            const utils::Image image = read(shown);
            save_png(image, "window_screen_tick_" + std::to_string(k));
            EXPECT_EQ(image.meta.size, (utils::ImgSize{64, 48}));
            EXPECT_EQ(pixels_unlike(image, tick_colour(k - 1)), 0u) << "tick " << k;
        }
        // Camera images of another size than the window: stretched to the window's size.
        feed(pass, id, solid(32, 24, tick_colour(k)));
    }

    // An image of the window's size goes to the window as it is: no copy of it is made.
    const std::uint32_t same = screen(64, 48, 1);
    auto same_pass = pipe_to(same);
    const auto image = solid(64, 48, tick_colour(9));
    feed(same_pass, same, image);
    rs().render();
    EXPECT_EQ(renderer_of(same)->shown(), image);
}

// As the editor's window is: a camera under a layer that draws over nothing of it. The window's
// first present is the layer's first image.
TEST_F(WindowScreenTest, AWindowUnderAnOverlayFirstPresentsTheOverlaysFirstImage) {
    const std::uint32_t id = screen(64, 48, 1);
    const auto picture = overlay_road(id, 64, 48, blue).overlay->picture;

    rs().render();
    EXPECT_FALSE(renderer_of(id)->shown()) << "nothing drawn yet, nothing presented";
    rs().render();
    EXPECT_EQ(renderer_of(id)->shown(), picture);
}

// The icon is a megabyte for the window system: it goes on in the tick after the first present,
// while that frame is drawn, and it is the screen's own picture.
TEST_F(WindowScreenTest, AWindowScreensIconIsOnItsWindowFromTheTickAfterItsFirstPresent) {
    utils::Image icon(utils::ImgSize{5, 3}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < icon.data.size(); ++i) icon.data[i] = static_cast<std::uint8_t>(i * 7);
    auto [id, ref] = rs().screen_service().create("Icon Window", icon);
    ref.get().width = 64;
    ref.get().height = 48;
    ref.get().mode = 1;
    auto pass = pipe_to(id);
    const auto window = [&] {
        auto* surface = dynamic_cast<SurfaceContext*>(record(id).surface());
        return surface ? surface->native_handle() : nullptr;
    };

    rs().render();
    ASSERT_TRUE(window());
    EXPECT_EQ(win32::window_icon(window(), win32::ICON_BIG), nullptr) << "set while the first frame waited for it";
    feed(pass, id, solid(64, 48, red));
    rs().render();
    const win32::HICON big = win32::window_icon(window(), win32::ICON_BIG);
    ASSERT_NE(big, nullptr) << "no icon after the second tick";
    EXPECT_EQ(win32::window_icon(window(), win32::ICON_SMALL), big);
    const win32::IconPixels pixels = win32::icon_pixels(big);
    ASSERT_EQ(pixels.width, 5);
    ASSERT_EQ(pixels.height, 3);
    // Pixel (x 4, y 2): R, G, B, A of the picture as B, G, R, A.
    const std::uint8_t* in = icon.data.data() + 2 * icon.meta.row_step + 4 * 4;
    const std::uint8_t* out = pixels.bgra + (2 * 5 + 4) * 4;
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[2], out[3]}), (std::vector<int>{in[2], in[1], in[0], in[3]}));

    // Later ticks leave it alone: the same icon stays.
    rs().render();
    EXPECT_EQ(win32::window_icon(window(), win32::ICON_BIG), big);
}

TEST_F(WindowScreenTest, AResizedWindowChangesTheScreensSizeOnTheNextTick) {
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
    ASSERT_TRUE(renderer->shown());
    const utils::Image image = read(renderer->shown());
    EXPECT_EQ(image.meta.size, (utils::ImgSize{80, 40}));
    EXPECT_EQ(pixels_unlike(image, red), 0u);
}

}  // namespace
}  // namespace velmar::backend::test
