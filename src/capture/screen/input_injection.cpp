#include "capture/screen/input_injection.hpp"

#include "capture/screen/screen_logger.hpp"
#include "platform/capture/input.hpp"
#include "platform/capture/windows.hpp"

#include <thread>

namespace velmar::screen {

using namespace velmar::capture;

std::optional<std::uint16_t> virtual_key_of(input::Key_code key) {
    const int code = static_cast<int>(key);
    if (code >= 0 && code <= 25) return static_cast<std::uint16_t>(code + 65);
    if (code >= 26 && code <= 35) return static_cast<std::uint16_t>(code + 22);
    if (code >= 57 && code <= 68) return static_cast<std::uint16_t>(code + 55);
    static constexpr std::uint16_t rest[] = {0x26, 0x28, 0x25, 0x27, 0x20, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
                                             0x0D, 0x08, 0x09, 0x2D, 0x24, 0x21, 0x2E, 0x23, 0x22, 0x1B};
    if (code >= 36 && code <= 56) return rest[code - 36];
    return std::nullopt;
}

namespace {

bool fail(const char* step) {
    log_last_error(step);
    return false;
}

bool click(HWND window, std::chrono::milliseconds wait, INPUT input, DWORD up, media::ScreenPoint at) {
    POINT saved;
    if (!GetCursorPos(&saved)) return fail("Get Mouse Pos");
    RECT rect;
    if (!GetWindowRect(window, &rect)) return fail("Get Window Rect");
    if (!SetCursorPos(at.x + rect.left, at.y + rect.top)) return fail("Set Cursor Pos");
    std::this_thread::sleep_for(wait);
    if (SendInput(1, &input, sizeof(INPUT)) == 0) return fail("Send Input 1");
    input.mi.dwFlags = up;
    if (SendInput(1, &input, sizeof(INPUT)) == 0) return fail("Send Input 2");
    if (!SetCursorPos(saved.x, saved.y)) return fail("Reset Mouse Pos");
    return true;
}

}  // namespace

bool inject_mouse_click(HWND window, std::chrono::milliseconds wait, bool right_button, media::ScreenPoint position) {
    const DWORD down = right_button ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD up = right_button ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    INPUT input;
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down;
    const HWND before = GetForegroundWindow();
    if (before == window) return click(window, wait, input, up, position);
    if (!SetForegroundWindow(window)) return fail("Set ForeGround");
    SetActiveWindow(window);
    std::this_thread::sleep_for(wait);
    if (!click(window, wait, input, up, position)) return false;
    std::this_thread::sleep_for(wait);
    if (!SetForegroundWindow(before)) return fail("Set Foreground");
    SetActiveWindow(before);
    return true;
}

bool inject_key_press(HWND window, std::chrono::milliseconds wait, input::Key_code key) {
    const auto vk = virtual_key_of(key);
    if (!vk) return false;
    // The release follows the press: a key left down would stay held for the whole display.
    INPUT inputs[2];
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = *vk;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    const HWND before = GetForegroundWindow();
    if (before == window) {
        SendInput(2, inputs, sizeof(INPUT));
        return true;
    }
    SetForegroundWindow(window);
    SetActiveWindow(window);
    std::this_thread::sleep_for(wait);
    SendInput(2, inputs, sizeof(INPUT));
    SetForegroundWindow(before);
    SetActiveWindow(before);
    return true;
}

}  // namespace velmar::screen
