#pragma once
// Clicks and key presses replayed into a captured window through the system's input queue,
// bringing the window to the front for them and giving the foreground back afterwards.
#include "backend/core/input_codes.hpp"
#include "media/core/media_types.hpp"
#include "platform/capture/types.hpp"

#include <chrono>
#include <optional>

namespace velmar::screen {

// The virtual-key code of a key, or none for codes outside the table.
std::optional<std::uint16_t> virtual_key_of(input::Key_code key);

// `position` is relative to the window's outer rectangle. True when press and release were sent
// and the foreground was restored; each failed step is logged with the system's reason.
bool inject_mouse_click(capture::HWND window, std::chrono::milliseconds response_time, bool right_button,
                        media::ScreenPoint position);
// A key-down only; false (nothing sent) for a key without a virtual-key code.
bool inject_key_press(capture::HWND window, std::chrono::milliseconds response_time, input::Key_code key);

}  // namespace velmar::screen
