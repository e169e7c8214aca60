#include "platform/win32/input.hpp"
#include "platform/win32/registry.hpp"
#include "platform/win32/windows.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <deque>

namespace velmar::win32 {
namespace detail {
namespace {

std::deque<MSG>& queue() {
    static std::deque<MSG> q;
    return q;
}

}  // namespace

void post(const MSG& msg) { queue().push_back(msg); }
void post_front(const MSG& msg) { queue().push_front(msg); }

bool take_posted(MSG* msg) {
    if (queue().empty()) return false;
    *msg = queue().front();
    queue().pop_front();
    return true;
}

}  // namespace detail

namespace {

// The time of the message PeekMessageA took last.
DWORD last_message_time = 0;

// SDL stamps an event when it reads it off the X connection, which a busy program does once a
// frame; the X server stamps it when it happened. Each X input event comes first as a window-
// system event of its own: its time, on SDL's clock, dates the input event made from it.
struct XInputTime {
    bool pending = false;
    DWORD time = 0;
    bool have_offset = false;
    DWORD offset = 0;  // SDL ticks minus X server time
};
XInputTime x_input_time;

void note_window_system_event(const SDL_SysWMmsg* msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = msg->msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease && x.type != ButtonPress && x.type != ButtonRelease &&
        x.type != MotionNotify)
        return;
    // Key, button and motion events share the layout up to their time.
    const auto server_time = static_cast<DWORD>(x.xbutton.time);
    if (!x_input_time.have_offset) {
        x_input_time.offset = SDL_GetTicks() - server_time;
        x_input_time.have_offset = true;
    }
    x_input_time.time = server_time + x_input_time.offset;
    x_input_time.pending = true;
#else
    (void)msg;
#endif
}

// When an input event happened: the X server's time of the event it was made from, else SDL's.
DWORD input_time(const SDL_Event& e) {
    if (x_input_time.pending) {
        x_input_time.pending = false;
        return x_input_time.time;
    }
    return e.common.timestamp;
}

// Messages one window-system event turns into (a text event may hold several characters).
struct Translated {
    std::array<MSG, 8> msgs;
    std::size_t count = 0;
    DWORD time = SDL_GetTicks();
    void add(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (count < msgs.size()) msgs[count++] = MSG{hwnd, message, w, l, time, {}};
    }
};

// Text typed with Alt held (and no Ctrl, which with Alt is AltGr) is a shortcut's, not text: as
// on Windows it comes as WM_SYSCHAR. The key-down before the text tells.
bool text_is_system = false;

HWND window_of(std::uint32_t id) {
    detail::WindowRecord* r = detail::find_window_by_id(id);
    return r ? r->sdl : nullptr;
}

// Decodes UTF-8; returns the code point and advances `p` (a bad byte gives U+FFFD).
std::uint32_t next_code_point(const unsigned char*& p) {
    const unsigned char c = *p++;
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

void translate_window_event(const SDL_WindowEvent& e, Translated& out) {
    detail::WindowRecord* r = detail::find_window_by_id(e.windowID);
    if (!r) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!r->minimized) {
            const bool max = (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
            out.add(r->sdl, WM_SIZE, max ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(e.data1, e.data2));
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!r->minimized) {
            r->minimized = true;
            out.add(r->sdl, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (r->minimized && !(SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_MINIMIZED)) {
            r->minimized = false;
            int w = 0, h = 0;
            SDL_GetWindowSize(r->sdl, &w, &h);
            out.add(r->sdl, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
        }
        break;
    case SDL_WINDOWEVENT_CLOSE: out.add(r->sdl, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

void translate(const SDL_Event& e, Translated& out) {
    switch (e.type) {
    case SDL_SYSWMEVENT: note_window_system_event(e.syswm.msg); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: out.time = input_time(e); break;
    default: break;
    }
    switch (e.type) {
    case SDL_WINDOWEVENT: translate_window_event(e.window, out); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND hwnd = window_of(e.key.windowID);
        const WPARAM vk = virtual_key_from_sdl(e.key.keysym.sym);
        if (!hwnd || !vk) break;
        const bool up = e.type == SDL_KEYUP;
        // Alt, F10 and keys pressed with Alt are system keys.
        const bool sys = vk == VK_MENU || vk == VK_F1 + 9 || ((e.key.keysym.mod & KMOD_ALT) && !(e.key.keysym.mod & KMOD_CTRL));
        if (!up) text_is_system = sys;
        const UINT message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
        out.add(hwnd, message, vk, key_lparam(e.key.keysym.sym, e.key.repeat != 0, up));
        break;
    }
    case SDL_TEXTINPUT: {
        HWND hwnd = window_of(e.text.windowID);
        if (!hwnd) break;
        const auto* p = reinterpret_cast<const unsigned char*>(e.text.text);
        const UINT message = text_is_system ? WM_SYSCHAR : WM_CHAR;
        while (*p) out.add(hwnd, message, next_code_point(p), 1);
        break;
    }
    case SDL_MOUSEMOTION: {
        HWND hwnd = window_of(e.motion.windowID);
        if (hwnd) out.add(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND hwnd = window_of(e.button.windowID);
        if (!hwnd) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: break;
        }
        if (message) out.add(hwnd, message, 0, MAKELPARAM(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        HWND hwnd = window_of(e.wheel.windowID);
        if (!hwnd || e.wheel.y == 0) break;
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const int delta = notches * WHEEL_DELTA;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        out.add(hwnd, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>((delta & 0xFFFF) << 16)),
                MAKELPARAM(x, y));
        break;
    }
    default: break;
    }
}

}  // namespace

void PostQuitMessage(int exit_code) {
    detail::post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0, SDL_GetTicks(), {}});
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (hwnd && !detail::find_window(hwnd)) return FALSE;
    detail::post(MSG{hwnd, message, wparam, lparam, SDL_GetTicks(), {}});
    return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (!msg || !init_video()) return FALSE;
    bool found = detail::take_posted(msg);
    SDL_Event e;
    while (!found && SDL_PollEvent(&e)) {
        Translated t;
        translate(e, t);
        if (t.count == 0) continue;
        *msg = t.msgs[0];
        for (std::size_t i = 1; i < t.count; ++i) detail::post(t.msgs[i]);
        found = true;
    }
    if (!found) return FALSE;
    if (!(remove & PM_REMOVE)) detail::post_front(*msg);
    else last_message_time = msg->time;
    return TRUE;
}

LONG GetMessageTime() { return static_cast<LONG>(last_message_time); }

// Printable characters arrive as their own window-system events; the control characters of
// Backspace, Tab, Enter and Escape come from their key-downs here.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        WPARAM c = 0;
        switch (msg->wParam) {
        case VK_BACK: c = 0x08; break;
        case VK_TAB: c = 0x09; break;
        case VK_RETURN: c = 0x0D; break;
        case VK_ESCAPE: c = 0x1B; break;
        default: break;
        }
        if (c) detail::post(MSG{msg->hwnd, WM_CHAR, c, msg->lParam, msg->time, msg->pt});
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    detail::WindowRecord* r = detail::find_window(msg->hwnd);
    return r ? r->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

}  // namespace velmar::win32
