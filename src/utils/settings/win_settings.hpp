#pragma once
// "win_settings" in the settings folder: {"dx_capture": bool}, default true. The flag selects the
// newer window-capture path.
namespace velmar::utils {

// The "dx_capture" flag; a missing file is first written with true. An unreadable or malformed
// file is logged and reads as true, and is left as it is. Throws "exists" on status errors.
bool read_win_settings();

// False (logged) when the file cannot be written.
bool write_win_settings(bool dx_capture);

}  // namespace velmar::utils
