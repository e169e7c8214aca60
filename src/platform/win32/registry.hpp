#pragma once
// The layer's own records of classes and windows (main thread only, as windows are).
#include "platform/win32/types.hpp"

#include <SDL.h>

#include <deque>
#include <string>

namespace velmar::win32::detail {

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    std::string class_name;
    WNDPROC proc = nullptr;
    LONG style = 0;
    LONG ex_style = 0;
    LONG_PTR user_data = 0;
    bool minimized = false;  // tracked here too: without a window manager SDL never minimises
    RECT normal{};           // the last rectangle in the normal (not maximised) state
    HICON icon_big = nullptr;
    HICON icon_small = nullptr;
};

// Null for a handle that is not one of our live windows.
WindowRecord* find_window(HWND hwnd);
WindowRecord* find_window_by_id(std::uint32_t sdl_window_id);

void post(const MSG& msg);
// Ahead of everything posted: a message looked at but not taken.
void post_front(const MSG& msg);
// Pops the next posted message; false when there is none.
bool take_posted(MSG* msg);

// Applies an icon to the SDL window (WM_SETICON's default handling).
void apply_icon(WindowRecord& window, HICON icon);

}  // namespace velmar::win32::detail
