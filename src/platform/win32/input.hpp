#pragma once
// Cursor and keyboard state.
#include "platform/win32/types.hpp"

namespace velmar::win32 {

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Display counter: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

// The virtual key of an SDL key code (SDL_Keycode); the modifier keys give the generic
// VK_SHIFT, VK_CONTROL and VK_MENU, as key messages carry them. 0 when there is none.
WPARAM virtual_key_from_sdl(std::int32_t sdl_key);
// lParam of a key message: the scan code and extended bit that tell left from right modifiers.
LPARAM key_lparam(std::int32_t sdl_key, bool repeat, bool up);

}  // namespace velmar::win32
