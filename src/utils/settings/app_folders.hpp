#pragma once
// The program's per-user folders: roaming application data ($XDG_CONFIG_HOME, else ~/.config),
// the settings folder, the editor configuration and log folders, and the default work folder on
// the desktop. Paths are UTF-8 text.
#include <filesystem>
#include <optional>
#include <string>

namespace velmar::utils {

// The roaming application-data folder; empty (after a warning) when it cannot be found.
std::filesystem::path appdata_dir();

// The settings folder "Orvanta" in the application data; not created here.
std::filesystem::path app_settings_dir();

// The editor configuration folder ".dodozivuzi", created when missing.
std::optional<std::string> default_config_dir();

// ".config.json" in the editor configuration folder, created empty when missing.
std::optional<std::string> config_file_path();

// The log folder ".voskeditorlog" in the editor configuration folder, created when missing.
std::optional<std::string> log_dir_path();

// The log file ".dodozivuzi.log" in the log folder ".voskeditorlog", both created when missing;
// an existing log file is left as it is.
std::optional<std::string> log_file_path();

// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop); empty when unknown.
std::filesystem::path desktop_dir();

// "dodozivuzi" on the desktop, created when missing.
std::optional<std::string> default_work_dir();

// The folder of the running program.
std::string executable_dir();

}  // namespace velmar::utils
