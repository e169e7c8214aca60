#include "ui/layer/platform_state.hpp"

#include "backend/core/input_codes.hpp"
#include "ui/layer/clipboard.hpp"
#include "ui/layer/imui_logger.hpp"

#include <imgui.h>

#include <cfloat>
#include <chrono>
#include <exception>

namespace velmar::imgui {

namespace {

using input::Key_code;

constexpr int code(Key_code key) { return static_cast<int>(key); }

bool key_down(const ImGuiIO& io, Key_code key) { return io.KeysDown[code(key)]; }

std::shared_ptr<IClipboardBackend> default_clipboard() {
    static const std::shared_ptr<IClipboardBackend> system = make_system_clipboard();
    return system;
}

void on_key(PlatformState&, Key_code key, input::Key_action action) {
    if (action != input::Key_action::Press && action != input::Key_action::Release) return;
    const int index = code(key);
    ImGuiIO& io = ImGui::GetIO();
    if (index < 0 || index >= static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) return;
    io.KeysDown[index] = action == input::Key_action::Press;
    io.KeyCtrl = key_down(io, Key_code::LeftControl) || key_down(io, Key_code::RightControl);
    io.KeyShift = key_down(io, Key_code::LeftShift) || key_down(io, Key_code::RightShift);
    io.KeyAlt = key_down(io, Key_code::LeftAlt) || key_down(io, Key_code::RightAlt);
}

// Far more than a user clicks between two frames; past it the frames have stopped and only the
// latest state matters.
constexpr std::size_t mouse_queue_limit = 256;

void queue_mouse(PlatformState& state, const PlatformState::MouseInput& input) {
    auto& queue = state.mouse_queue;
    if (queue.size() >= mouse_queue_limit) {
        queue.clear();
        for (int b = 0; b < 2; ++b)
            if (state.frame_mouse_down[b] != state.mouse_down[b]) queue.push_back({b, state.mouse_down[b], 0, 0});
        queue.push_back({-1, false, state.cursor_x, state.cursor_y});
        return;
    }
    // Moves in a row: only where the cursor ended matters.
    if (input.button < 0 && !queue.empty() && queue.back().button < 0) queue.back() = input;
    else queue.push_back(input);
}

void on_mouse_button(PlatformState& state, input::Mouse_Code button, input::Key_action action) {
    const int index = static_cast<int>(button);
    if (index != 0 && index != 1) return;
    bool down = state.mouse_down[index];
    if (action == input::Key_action::Press || action == input::Key_action::Repeat) down = true;
    else if (action == input::Key_action::Release) down = false;
    if (down == state.mouse_down[index]) return;
    state.mouse_down[index] = down;
    queue_mouse(state, {index, down, 0, 0});
}

void on_cursor(PlatformState& state, double x, double y) {
    state.cursor_x = static_cast<float>(x);
    state.cursor_y = static_cast<float>(y);
    queue_mouse(state, {-1, false, state.cursor_x, state.cursor_y});
}

// One frame's share of the queued mouse input, in order.
void take_mouse_input(PlatformState& state) {
    unsigned changed = 0;  // a bit per button
    std::size_t taken = 0;
    for (const auto& input : state.mouse_queue) {
        if (input.button < 0) {
            // A move after a press waits, so the press lands where it was made.
            if (changed != 0) break;
            state.frame_cursor_x = input.x;
            state.frame_cursor_y = input.y;
        } else {
            const unsigned bit = 1u << input.button;
            if (changed & bit) break;
            changed |= bit;
            state.frame_mouse_down[input.button] = input.down;
        }
        ++taken;
    }
    state.mouse_queue.erase(state.mouse_queue.begin(), state.mouse_queue.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace

std::int64_t steady_clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PlatformState::PlatformState() : prev_time_ns(steady_clock_ns()), clipboard(default_clipboard()) {
    mouse_queue.reserve(mouse_queue_limit);
}

void install_platform(ImGuiIO& io, PlatformState& state) {
    io.BackendPlatformName = "imgui_impl_glfw";
    io.SetClipboardTextFn = set_clipboard_for_imgui;
    io.GetClipboardTextFn = get_clipboard_for_imgui;
    io.ClipboardUserData = &state;
    io.KeyMap[ImGuiKey_Tab] = code(Key_code::Tab);
    io.KeyMap[ImGuiKey_LeftArrow] = code(Key_code::Left);
    io.KeyMap[ImGuiKey_RightArrow] = code(Key_code::Right);
    io.KeyMap[ImGuiKey_UpArrow] = code(Key_code::Up);
    io.KeyMap[ImGuiKey_DownArrow] = code(Key_code::Down);
    io.KeyMap[ImGuiKey_PageUp] = code(Key_code::PageUp);
    io.KeyMap[ImGuiKey_PageDown] = code(Key_code::PageDown);
    io.KeyMap[ImGuiKey_Home] = code(Key_code::Home);
    io.KeyMap[ImGuiKey_End] = code(Key_code::End);
    io.KeyMap[ImGuiKey_Insert] = code(Key_code::Insert);
    io.KeyMap[ImGuiKey_Delete] = code(Key_code::Delete);
    io.KeyMap[ImGuiKey_Backspace] = code(Key_code::Backspace);
    io.KeyMap[ImGuiKey_Space] = code(Key_code::Space);
    io.KeyMap[ImGuiKey_Enter] = code(Key_code::Enter);
    io.KeyMap[ImGuiKey_Escape] = code(Key_code::Escape);
    io.KeyMap[ImGuiKey_KeyPadEnter] = code(Key_code::Enter);
    io.KeyMap[ImGuiKey_A] = code(Key_code::A);
    io.KeyMap[ImGuiKey_C] = code(Key_code::C);
    io.KeyMap[ImGuiKey_V] = code(Key_code::V);
    io.KeyMap[ImGuiKey_X] = code(Key_code::X);
    io.KeyMap[ImGuiKey_Y] = code(Key_code::Y);
    io.KeyMap[ImGuiKey_Z] = code(Key_code::Z);
}

backend::SurfaceInputcallbacks make_surface_callbacks(PlatformState& state) {
    backend::SurfaceInputcallbacks callbacks;
    callbacks.on_key = [&state](Key_code key, input::Key_action action) { on_key(state, key, action); };
    callbacks.on_cursor = [&state](double x, double y) { on_cursor(state, x, y); };
    callbacks.on_mouse_button = [&state](input::Mouse_Code button, input::Key_action action) {
        on_mouse_button(state, button, action);
    };
    callbacks.on_scroll = [](double x, double y) {
        ImGuiIO& io = ImGui::GetIO();
        io.MouseWheelH += static_cast<float>(x);
        io.MouseWheel += static_cast<float>(y);
    };
    callbacks.on_char = [](unsigned code_point) { ImGui::GetIO().AddInputCharacter(code_point); };
    return callbacks;
}

void platform_new_frame(PlatformState& state, float width, float height) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);

    const std::int64_t now = state.clock();
    const std::int64_t elapsed = now - state.prev_time_ns;
    io.DeltaTime = elapsed > 0 ? static_cast<float>(static_cast<double>(elapsed) / 1e9) : 1.0f / 60.0f;
    state.prev_time_ns = now;

    take_mouse_input(state);
    for (std::size_t i = 0; i < state.frame_mouse_down.size(); ++i) io.MouseDown[i] = state.frame_mouse_down[i];
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    if (io.WantSetMousePos) get_logger()->warn("ImGui Set Mouse Pos Not implemented");
    else io.MousePos = ImVec2(state.frame_cursor_x, state.frame_cursor_y);
}

const char* get_clipboard_for_imgui(void* user_data) {
    auto& state = *static_cast<PlatformState*>(user_data);
    state.clipboard_text.clear();
    try {
        std::string text;
        if (!state.clipboard || !get_clipboard_text(*state.clipboard, text)) {
            get_logger()->warn("Failed to read from clipboard");
        } else if (Clipboard check(*state.clipboard); !check.has_text()) {
            get_logger()->warn("Clipboard empty");
        } else {
            get_logger()->debug("Data read from clipboard successfully");
            state.clipboard_text = std::move(text);
        }
    } catch (const std::exception& e) {
        get_logger()->warn("Cannot read from Clipboard: {}", e.what());
    }
    return state.clipboard_text.c_str();
}

void set_clipboard_for_imgui(void* user_data, const char* text) {
    auto& state = *static_cast<PlatformState*>(user_data);
    state.clipboard_text = text ? text : "";
    try {
        if (state.clipboard && set_clipboard_text(*state.clipboard, state.clipboard_text))
            get_logger()->debug("Data set to clipboard successfully");
        else
            get_logger()->warn("Failed to set data to clipboard");
    } catch (const std::exception& e) {
        get_logger()->warn("Cannot set data to Clipboard: {}", e.what());
    }
}

}  // namespace velmar::imgui
