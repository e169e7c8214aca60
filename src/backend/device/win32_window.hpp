#pragma once
// The native top-level window: its class, creation, the window procedure that turns messages
// into callbacks, full screen and the frameless popup, the icon, and the message pump.
#include "backend/core/input_codes.hpp"
#include "platform/win32/types.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmar::backend {

struct FullScreenState {
    win32::HWND hwnd = nullptr;
    bool windowed = true;
    win32::WINDOWPLACEMENT placement{};
    std::int32_t saved_style = 0;
    std::int32_t saved_ex_style = 0;
};

class Window {
public:
    // A window the system refuses leaves handle() null and raises nothing.
    Window(std::string_view class_name, std::string_view title, const utils::ImgSize& client_size);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void set_resize_callback(std::function<void(const utils::ImgSize&)> callback);
    void set_close_callback(std::function<void()> callback);
    // Calls the close callback unless the window is closed; never destroys the window.
    void request_close();

    utils::ImgSize client_size() const;
    win32::HWND handle() const { return hwnd; }

    void set_full_screen(bool on);
    void set_borderless(bool on);
    bool is_full_screen() const;

    // An 8-bit RGBA image; throws std::runtime_error for another format or a short buffer.
    void set_icon(const utils::Image& image);

    // Installed by the owning surface.
    std::function<void(input::Mouse_Code, input::Key_action)> on_mouse_button;
    std::function<void(double, double)> on_cursor;
    std::function<void(input::Key_code, input::Key_action)> on_key;
    std::function<void(unsigned)> on_char;
    std::function<void(double, double)> on_scroll;

    // Empties every callback, so nothing reaches their owner any more.
    void clear_callbacks();

private:
    static win32::LRESULT window_proc(win32::HWND hwnd, win32::UINT message, win32::WPARAM wparam,
                                      win32::LPARAM lparam);
    win32::LRESULT handle_message(win32::UINT message, win32::WPARAM wparam, win32::LPARAM lparam);
    void toggle(bool maximise);

    win32::HWND hwnd = nullptr;
    std::string class_name;
    std::string title;
    win32::WNDCLASSA window_class{};
    bool created = false;
    bool closed = true;
    std::function<void(const utils::ImgSize&)> on_resize;
    std::function<void()> on_close;
    std::unique_ptr<FullScreenState> full_screen;
};

// The Key_code of a virtual key; not found for the keys without one.
std::pair<bool, input::Key_code> translate_virtual_key(win32::WPARAM virtual_key);

// The left or right virtual key (VK_LSHIFT …) of a key message that carries the generic
// VK_SHIFT, VK_CONTROL or VK_MENU; other keys come back unchanged.
win32::WPARAM resolve_modifier_side(win32::WPARAM virtual_key, win32::LPARAM lparam);

// Handles the pending messages of the thread's windows in order, up to a bound, stopping early
// where the next frame must see a button or key state; the last dispatch result, 0 when there
// was none. Never waits.
int pump_window_messages();

// When the message being handled happened, by the window system's clock, in nanoseconds; 0 before
// the first message.
std::int64_t message_time_ns();

}  // namespace velmar::backend
