#include "platform/win32/input.hpp"
#include "platform/win32/windows.hpp"

#include <SDL.h>

namespace velmar::win32 {

BOOL GetCursorPos(POINT* point) {
    if (!point || !init_video()) return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (!init_video()) return FALSE;
    return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}

int ShowCursor(BOOL show) {
    static int counter = 0;
    if (!init_video()) return -1;
    counter += show ? 1 : -1;
    SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return counter;
}

}  // namespace velmar::win32
