#pragma once
// The keys, key actions and mouse buttons a window reports to its input listeners.
#include <cstdint>

namespace velmar::input {

enum class Key_code : std::int32_t {
    A = 0, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0 = 26, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up = 36,
    Down = 37,
    Left = 38,
    Right = 39,
    Space = 40,
    LeftShift = 41,
    RightShift = 42,
    LeftControl = 43,
    RightControl = 44,
    LeftAlt = 45,
    RightAlt = 46,
    Enter = 47,
    Backspace = 48,
    Tab = 49,
    Insert = 50,
    Home = 51,
    PageUp = 52,
    Delete = 53,
    End = 54,
    PageDown = 55,
    Escape = 56,
    F1 = 57, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
static_assert(static_cast<int>(Key_code::Z) == 25 && static_cast<int>(Key_code::Num9) == 35);
static_assert(static_cast<int>(Key_code::F12) == 68);

// Used for keys and mouse buttons alike.
enum class Key_action : std::int32_t {
    Press = 0,
    Release = 1,
    Repeat = 2,
};

enum class Mouse_Code : std::int32_t {
    LeftButton = 0,
    RightButton = 1,
};

}  // namespace velmar::input
