/*
 * Turns one SDL key code into the two values a key message carries, the virtual key and the packed
 * lParam, by plain switches that keep no state. The event translator in messages.cpp calls both
 * with the same key code. Left and right modifiers share one virtual key, so only the lParam keeps
 * them apart.
 */
#include "platform/win32/input.hpp"

#include <SDL.h>

namespace velmar::win32 {

// Letters and digits are offsets into contiguous ranges: SDLK_c gives 'A' + 2 = 'C'. A result of 0
// makes the translator drop the key.
WPARAM virtual_key_from_sdl(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) return WPARAM('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return WPARAM('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + WPARAM(key - SDLK_F1);
    switch (key) {
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_END: return VK_END;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_ESCAPE: return VK_ESCAPE;
    default: return 0;
    }
}

LPARAM key_lparam(std::int32_t key, bool repeat, bool up) {
    UINT scan = 0;
    bool extended = false;
    switch (key) {
    case SDLK_LSHIFT: scan = SCAN_LSHIFT; break;
    case SDLK_RSHIFT: scan = SCAN_RSHIFT; break;
    case SDLK_LCTRL: scan = SCAN_CONTROL; break;
    case SDLK_RCTRL: scan = SCAN_CONTROL, extended = true; break;
    case SDLK_LALT: scan = SCAN_MENU; break;
    case SDLK_RALT: scan = SCAN_MENU, extended = true; break;
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    // Keypad Enter shares VK_RETURN with the main Enter key; this bit is the only difference.
    case SDLK_KP_ENTER: extended = true; break;
    default: break;
    }
    // Releasing right Control gives 1, 0x1D in bits 16-23 and bits 24, 30 and 31: 0xC11D0001.
    LPARAM l = 1 | (LPARAM(scan) << 16);
    if (extended) l |= KF_EXTENDED_BIT;
    if (repeat || up) l |= KF_REPEAT_BIT;
    if (up) l |= KF_UP_BIT;
    return l;
}

}  // namespace velmar::win32
