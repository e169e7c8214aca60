// Window screens: titles, surface listeners, presenting through the copy stage, resizing, and a
// failing window that the frame survives.
#include "backend/screen_service.hpp"
#include "backend/swap_chain.hpp"
#include "backend/texture_wraps.hpp"
#include "backend/window_surface.hpp"
#include "../fixture/screen_fixture.hpp"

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

// Tick k: the screens run, then the pipe step takes the camera's image C_k (fed here). The back
// buffer that tick k fills, and tick k + 1 presents, holds C_(k-2).
TEST_F(WindowScreenTest, AWindowPresentsThePipeImageOfTwoTicksBefore) {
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
        if (k >= 3) {
            EXPECT_EQ(pixels_unlike(image, tick_colour(k - 2)), 0u) << "tick " << k;
        }
    }
    EXPECT_EQ(filled[2], tick_colour(1));
    EXPECT_EQ(filled[5], tick_colour(4));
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
    const utils::Image image = read(renderer->swap_chain()->replace_back_buffer());
    EXPECT_EQ(image.meta.size, (utils::ImgSize{80, 40}));
    EXPECT_EQ(pixels_unlike(image, red), 0u);
}

}  // namespace
}  // namespace velmar::backend::test
