#pragma once
// The cursor and injected input (XTest): what SendInput replays lands where the cursor is and in
// the window holding the focus.
#include "platform/capture/types.hpp"

namespace velmar::capture {

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;

inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

struct MOUSEINPUT {
    LONG dx = 0;
    LONG dy = 0;
    DWORD mouseData = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    std::uintptr_t dwExtraInfo = 0;
};

struct KEYBDINPUT {
    WORD wVk = 0;
    WORD wScan = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    std::uintptr_t dwExtraInfo = 0;
};

struct INPUT {
    DWORD type = INPUT_MOUSE;
    union {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
    };
    INPUT() : mi{} {}
};

// Replays the records in order; answers how many were sent (0 when the first cannot be: no XTest,
// a key without a key code, a record size that is not sizeof(INPUT)).
UINT SendInput(UINT count, const INPUT* inputs, int size);

}  // namespace velmar::capture
