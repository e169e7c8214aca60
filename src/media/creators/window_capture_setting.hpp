#pragma once
// "win_settings.json" in the editor configuration folder: whether windows are captured through
// graphics capture (true) or GDI (false).
namespace velmar::vosk {

// Writes {"dx_capture":true} when the file is missing; true when there is no configuration folder.
// A file that is not JSON, or whose "dx_capture" is no bool, throws the JSON library's error.
bool read_window_capture_setting();

}  // namespace velmar::vosk
