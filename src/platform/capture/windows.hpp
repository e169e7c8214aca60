#pragma once
// Top-level windows of every program: enumeration, titles, rectangles, state and the foreground.
#include "platform/capture/types.hpp"

namespace velmar::capture {

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// Topmost first; stops when `proc` answers FALSE.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);
// The first top-level window whose title equals `title` (UTF-8, byte for byte); `class_name` must
// be null. 0 when there is none.
HWND FindWindowA(const char* class_name, const char* title);

// Titles are UTF-8. Copies at most `max_count` - 1 bytes and a terminating zero; answers the
// bytes copied (0 for no title or no window).
int GetWindowTextA(HWND window, char* text, int max_count);
int GetWindowTextLengthA(HWND window);

// The window's outer rectangle (its frame when a window manager framed it) on the screen.
BOOL GetWindowRect(HWND window, RECT* rect);
// The client area: {0, 0, width, height}.
BOOL GetClientRect(HWND window, RECT* rect);
// Mapped, or iconified by the window manager.
BOOL IsWindowVisible(HWND window);
BOOL IsWindow(HWND window);

// The top-level window holding the input focus, or 0.
HWND GetForegroundWindow();
// Raises the window and gives it the focus; FALSE (and a last error) when it cannot take it.
// 0 gives the focus back to the desktop.
BOOL SetForegroundWindow(HWND window);
// The previously active window, or 0 when the window cannot be activated.
HWND SetActiveWindow(HWND window);

}  // namespace velmar::capture
