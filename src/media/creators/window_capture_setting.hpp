#pragma once
// "win_settings.json" in the editor configuration folder: whether windows are captured through
// graphics capture (true) or GDI (false).
namespace velmar::vosk {

// Writes {"dx_capture":true} when the file is missing, or is not JSON, or has no boolean
// "dx_capture" (after a warning), and answers true then; true when there is no configuration folder.
bool read_window_capture_setting();

}  // namespace velmar::vosk
