#pragma once
// Window classes, windows, styles, placement and the message queue of the calling thread.
#include "platform/win32/types.hpp"

namespace velmar::win32 {

// Starts SDL video once for the process (never stopped: SDL cannot start its video again) and
// makes the GPU layer's devices use SDL's GL context, so swap chains can present into our windows.
// Call it before creating a device that will present; every window call below calls it too.
bool init_video();

HMODULE GetModuleHandleA(const char* name);

// Zero when a class of that name exists already (the existing class stays in use).
ATOM RegisterClassA(const WNDCLASSA* window_class);
// Fails while a window of the class still exists.
BOOL UnregisterClassA(const char* class_name, HINSTANCE instance);

// Our windows have no frame pixels of their own (the window manager draws it), so the outer
// rectangle is the client rectangle.
BOOL AdjustWindowRect(RECT* rect, LONG style, BOOL menu);

HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, LONG style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window procedure, then destroys the window.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Calls the window procedure at once.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);

// Takes the next message (posted ones first, then the next window-system event that makes one);
// never waits. Messages of every window come through, whatever `hwnd` and the range.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
// The time of the message last taken by PeekMessageA, in milliseconds: for input, when the
// window system saw it happen.
LONG GetMessageTime();
LRESULT DispatchMessageA(const MSG* msg);

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);

BOOL ShowWindow(HWND hwnd, int command);
BOOL IsIconic(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
// A minimised window's client rectangle is empty.
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
int GetWindowTextA(HWND hwnd, char* text, int capacity);
BOOL SetWindowTextA(HWND hwnd, const char* text);

// The icon set by WM_SETICON (ICON_BIG or ICON_SMALL), null when none was.
HICON window_icon(HWND hwnd, WPARAM kind);

}  // namespace velmar::win32
