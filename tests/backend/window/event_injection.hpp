#pragma once
// Window-system events pushed straight into SDL's queue, as the window system would send them.
#include "platform/win32/types.hpp"
#include "backend/device/win32_window.hpp"
#include "platform/win32/windows.hpp"

#include <SDL.h>

#include <cstdlib>

namespace velmar::test {

// Windows open on SDL's offscreen driver unless the run names another video driver.
inline const bool offscreen_video = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;

// Hands every queued window message to the window layer.
inline void pump_all() {
    win32::MSG m;
    while (win32::PeekMessageA(&m, nullptr, 0, 0, win32::PM_NOREMOVE)) backend::pump_window_messages();
}

inline std::uint32_t window_id(win32::HWND hwnd) { return SDL_GetWindowID(static_cast<SDL_Window*>(hwnd)); }

inline void push_key(win32::HWND hwnd, SDL_Keycode key, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.key.keysym.mod = mod;
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_id(hwnd);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

inline void push_button(win32::HWND hwnd, Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_id(hwnd);
    e.button.button = button;
    SDL_PushEvent(&e);
}

inline void push_text(win32::HWND hwnd, const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_id(hwnd);
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

inline void push_window_event(win32::HWND hwnd, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = window_id(hwnd);
    SDL_PushEvent(&e);
}

inline void push_wheel(win32::HWND hwnd, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window_id(hwnd);
    e.wheel.y = y;
    SDL_PushEvent(&e);
}

}  // namespace velmar::test
