#pragma once
// The platform half of the editor layer: window input into Dear ImGui, display size and frame
// time, and the clipboard functions.
#include "backend/device/window_surface.hpp"
#include "ui/layer/clipboard_backend.hpp"

#include <array>
#include <climits>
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

    // Every key as the window last reported it, by key code.
    static constexpr std::size_t key_count = 69;
    std::array<bool, key_count> keys_down{};

    // What the window reported since the frame before, in order. Each frame takes all of it up to
    // what it cannot show along with the rest: a second change of one button or key (a press and
    // its release), a modifier's change after another key's (Alt+F must be seen with Alt still
    // held), a move after a button changed, text after a key that edits it. That waits for the
    // next frame.
    struct Input {
        enum Kind : std::uint8_t { Move, Button, Key, Char };
        Kind kind;
        bool down;
        int code;  // the button, the key code or the character
        float x, y;
        std::int64_t time_ns;  // when a button changed, by the event clock
    };
    std::vector<Input> input_queue;
    // The mouse and keys as the frames have seen them.
    std::array<bool, 5> frame_mouse_down{};
    float frame_cursor_x = 0.0f;
    float frame_cursor_y = 0.0f;
    std::array<bool, key_count> frame_keys_down{};
    // When the frames saw each button's last press, by the event clock.
    std::array<std::int64_t, 2> last_press_ns{INT64_MIN, INT64_MIN};

    // Test setting: each frame first waits this long (VELMAR_TEST_FRAME_DELAY_MS), as a slow
    // machine's frame takes long.
    std::int64_t frame_delay_ms = 0;

    // Replaceable for tests.
    std::function<std::int64_t()> clock = steady_clock_ns;
    // When the window event being handled happened, in nanoseconds; double clicks are told by it.
    std::function<std::int64_t()> event_clock;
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
