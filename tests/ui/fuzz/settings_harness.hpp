#pragma once
// Feeds arbitrary bytes to the readers of the small settings files, as each finds its file in a
// throw-away user account. The first byte picks the reader (settings_reader), the rest is the file:
// "win_settings", "offline_models", the editor's ".config.json" (start-up read, then a save of a
// new default directory over the same bytes) and the layout file "Init_Settings.ini" (loaded as
// the full-screen layout loads it, into an ImGui context without a window, between frames of the
// editor's windows). Refusals and
// fallbacks are fine; a file lost or left unreadable, or any other fault, is not.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

enum class SettingsReader : std::uint8_t { win_settings, offline_models, editor_config, layout_ini, count };

void read_settings_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
