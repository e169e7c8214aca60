#pragma once
// The platform half of the editor layer: window input into Dear ImGui, display size and frame
// time, and the clipboard functions.
#include "backend/device/window_surface.hpp"
#include "ui/layer/clipboard_backend.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ImGuiIO;

namespace velmar::imgui {

std::int64_t steady_clock_ns();

struct PlatformState {
    PlatformState();

    std::string clipboard_text;
    // Whole nanoseconds of the steady clock at the previous frame: a float of milliseconds
    // stops resolving frame times after some hours.
    std::int64_t prev_time_ns = 0;
    // The mouse as the window last reported it.
    std::array<bool, 5> mouse_down{};
    float cursor_x = 0.0f;
    float cursor_y = 0.0f;

    // What the window reported since the frame before, in order; each frame takes as much as it
    // can show (one change per button, and no move after a button changed), so a press and release
    // between two frames still reach Dear ImGui, one frame each.
    struct MouseInput {
        int button;  // -1: the cursor moved
        bool down;
        float x, y;
    };
    std::vector<MouseInput> mouse_queue;
    // The mouse as the frames have seen it.
    std::array<bool, 5> frame_mouse_down{};
    float frame_cursor_x = 0.0f;
    float frame_cursor_y = 0.0f;

    // Replaceable for tests.
    std::function<std::int64_t()> clock = steady_clock_ns;
    std::shared_ptr<IClipboardBackend> clipboard;
};

// Platform name, clipboard functions with `state` as their user data, and the key map.
void install_platform(ImGuiIO& io, PlatformState& state);

// The five window callbacks feeding the current Dear ImGui context; they refer to `state`.
backend::SurfaceInputcallbacks make_surface_callbacks(PlatformState& state);

// Display size, frame time, mouse buttons and position for the frame about to start.
void platform_new_frame(PlatformState& state, float width, float height);

// The clipboard functions handed to Dear ImGui (user data: the PlatformState).
const char* get_clipboard_for_imgui(void* user_data);
void set_clipboard_for_imgui(void* user_data, const char* text);

}  // namespace velmar::imgui
