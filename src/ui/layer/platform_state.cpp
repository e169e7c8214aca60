#include "ui/layer/platform_state.hpp"

#include "backend/core/input_codes.hpp"
#include "backend/device/win32_window.hpp"
#include "ui/layer/clipboard.hpp"
#include "ui/layer/imui_logger.hpp"

#include <imgui.h>

#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

namespace velmar::imgui {

namespace {

using input::Key_code;

constexpr int code(Key_code key) { return static_cast<int>(key); }

std::shared_ptr<IClipboardBackend> default_clipboard() {
    static const std::shared_ptr<IClipboardBackend> system = make_system_clipboard();
    return system;
}

constexpr bool is_modifier(int key) {
    return key >= code(Key_code::LeftShift) && key <= code(Key_code::RightAlt);
}

// Keys that type what they show: in a text field their characters carry them.
constexpr bool is_text_key(int key) { return key <= code(Key_code::Num9) || key == code(Key_code::Space); }

// Far more than a user does between two frames; past it the frames have stopped and only the
// latest state matters.
constexpr std::size_t input_queue_limit = 1024;

void queue_input(PlatformState& state, const PlatformState::Input& input) {
    auto& queue = state.input_queue;
    if (queue.size() >= input_queue_limit) {
        // What the frames have not seen yet, as one change each; text typed meanwhile is lost.
        queue.clear();
        for (int b = 0; b < 2; ++b)
            if (state.frame_mouse_down[b] != state.mouse_down[b])
                queue.push_back({PlatformState::Input::Button, state.mouse_down[b], b, 0, 0, input.time_ns});
        for (std::size_t k = 0; k < state.keys_down.size(); ++k)
            if (state.frame_keys_down[k] != state.keys_down[k])
                queue.push_back({PlatformState::Input::Key, state.keys_down[k], static_cast<int>(k), 0, 0, 0});
        queue.push_back({PlatformState::Input::Move, false, -1, state.cursor_x, state.cursor_y, 0});
        return;
    }
    // Moves in a row: only where the cursor ended matters.
    if (input.kind == PlatformState::Input::Move && !queue.empty() && queue.back().kind == PlatformState::Input::Move)
        queue.back() = input;
    else
        queue.push_back(input);
}

std::int64_t event_time(const PlatformState& state) {
    return state.event_clock ? state.event_clock() : state.clock();
}

void on_key(PlatformState& state, Key_code key, input::Key_action action) {
    // A repeat (the window system's auto-repeat) is the key still held.
    if (action != input::Key_action::Press && action != input::Key_action::Release) return;
    const int index = code(key);
    if (index < 0 || index >= static_cast<int>(state.keys_down.size())) return;
    const bool down = action == input::Key_action::Press;
    if (state.keys_down[index] == down) return;
    state.keys_down[index] = down;
    queue_input(state, {PlatformState::Input::Key, down, index, 0, 0, 0});
}

void on_char(PlatformState& state, unsigned code_point) {
    queue_input(state, {PlatformState::Input::Char, false, static_cast<int>(code_point), 0, 0, 0});
}

void on_mouse_button(PlatformState& state, input::Mouse_Code button, input::Key_action action) {
    const int index = static_cast<int>(button);
    if (index != 0 && index != 1) return;
    bool down = state.mouse_down[index];
    if (action == input::Key_action::Press || action == input::Key_action::Repeat) down = true;
    else if (action == input::Key_action::Release) down = false;
    if (down == state.mouse_down[index]) return;
    state.mouse_down[index] = down;
    queue_input(state, {PlatformState::Input::Button, down, index, 0, 0, event_time(state)});
}

void on_cursor(PlatformState& state, double x, double y) {
    state.cursor_x = static_cast<float>(x);
    state.cursor_y = static_cast<float>(y);
    queue_input(state, {PlatformState::Input::Move, false, -1, state.cursor_x, state.cursor_y, 0});
}

// Dear ImGui tells a double click by its own frame clock; the frames of a slow machine are too
// far apart for that. So each press taken tells it how long ago the press before it happened.
void note_press(PlatformState& state, ImGuiIO& io, int button, std::int64_t time_ns) {
    const std::int64_t before = state.last_press_ns[button];
    state.last_press_ns[button] = time_ns;
    const double since = before == INT64_MIN ? 1e9 : static_cast<double>(time_ns - before) / 1e9;
    // The clock of the frame about to start.
    io.MouseClickedTime[button] = ImGui::GetTime() + io.DeltaTime - since;
}

// All the input queued since the frame before, up to what this frame cannot show with the rest.
void take_input(PlatformState& state, ImGuiIO& io) {
    using Input = PlatformState::Input;
    // In a text field the letters are text: their keys need not be seen one by one.
    const bool typing = io.WantTextInput;
    std::array<bool, PlatformState::key_count> changed{};
    unsigned buttons = 0;          // a bit per button that changed
    bool other_key = false;        // a key other than a modifier changed
    bool command = false;          // a key that edits text (Backspace, Ctrl+V) went down
    const auto& keys = state.frame_keys_down;
    std::size_t taken = 0;
    for (const auto& input : state.input_queue) {
        if (input.kind == Input::Move) {
            // A move after a press waits, so the press lands where it was made.
            if (buttons != 0) break;
            state.frame_cursor_x = input.x;
            state.frame_cursor_y = input.y;
        } else if (input.kind == Input::Button) {
            const unsigned bit = 1u << input.code;
            if (buttons & bit) break;
            buttons |= bit;
            state.frame_mouse_down[input.code] = input.down;
            if (input.down) note_press(state, io, input.code, input.time_ns);
        } else if (input.kind == Input::Key) {
            const int k = input.code;
            const bool shortcut = keys[code(Key_code::LeftControl)] || keys[code(Key_code::RightControl)] ||
                                  keys[code(Key_code::LeftAlt)] || keys[code(Key_code::RightAlt)];
            // Shift only picks the case there, which the characters carry; with an arrow it selects.
            const bool shift = k == code(Key_code::LeftShift) || k == code(Key_code::RightShift);
            const bool text = typing && !shortcut && (is_text_key(k) || (shift && !other_key));
            if (!text) {
                if (changed[k]) break;
                // Held modifiers stay held through the frame where another key or a button
                // changed: a shortcut is read on the key's release.
                if (is_modifier(k) && (other_key || buttons != 0)) break;
                changed[k] = true;
                if (!is_modifier(k)) {
                    other_key = true;
                    command = command || (input.down && (shortcut || !is_text_key(k)));
                }
            }
            state.frame_keys_down[k] = input.down;
        } else {
            const bool printable = input.code >= 0x20 && input.code != 0x7F;
            // Text after an editing key or a click goes in after them, as it was typed.
            if (printable && (command || buttons != 0)) break;
            io.AddInputCharacter(static_cast<unsigned>(input.code));
        }
        ++taken;
    }
    state.input_queue.erase(state.input_queue.begin(), state.input_queue.begin() + static_cast<std::ptrdiff_t>(taken));

    for (std::size_t k = 0; k < keys.size(); ++k) io.KeysDown[k] = keys[k];
    const auto down = [&](Key_code key) { return keys[code(key)]; };
    io.KeyCtrl = down(Key_code::LeftControl) || down(Key_code::RightControl);
    io.KeyShift = down(Key_code::LeftShift) || down(Key_code::RightShift);
    io.KeyAlt = down(Key_code::LeftAlt) || down(Key_code::RightAlt);
}

std::int64_t read_frame_delay() {
    const char* value = std::getenv("VELMAR_TEST_FRAME_DELAY_MS");
    if (!value || !*value) return 0;
    char* end = nullptr;
    const long long ms = std::strtoll(value, &end, 10);
    return *end == '\0' && ms > 0 && ms <= 10'000 ? ms : 0;
}

}  // namespace

std::int64_t steady_clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PlatformState::PlatformState()
    : prev_time_ns(steady_clock_ns()),
      frame_delay_ms(read_frame_delay()),
      event_clock(backend::message_time_ns),
      clipboard(default_clipboard()) {
    input_queue.reserve(input_queue_limit);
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
    callbacks.on_char = [&state](unsigned code_point) { on_char(state, code_point); };
    return callbacks;
}

void platform_new_frame(PlatformState& state, float width, float height) {
    if (state.frame_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(state.frame_delay_ms));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);

    const std::int64_t now = state.clock();
    const std::int64_t elapsed = now - state.prev_time_ns;
    io.DeltaTime = elapsed > 0 ? static_cast<float>(static_cast<double>(elapsed) / 1e9) : 1.0f / 60.0f;
    state.prev_time_ns = now;

    take_input(state, io);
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
