#pragma once
// What the updater is configured to trust and to run: a JSON file beside the programs. The editor
// reads it too, to start the updater only where it can work.
//   {"trusted_publisher": "<PEM public key or certificate>",
//    "installer_command": ["<program>", "<argument>", ...]}
// The installer command gets the package path as its last argument. A relative publisher path
// is taken from the settings file's folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmar::utils {

struct UpdaterSettings {
    std::filesystem::path trusted_publisher;
    std::vector<std::string> installer_command;  // never empty
};

// $VELMAR_UPDATER_SETTINGS when set, else "updater_settings.json" in the program's folder.
std::filesystem::path updater_settings_path();

// Throws std::runtime_error when the file cannot be read or lacks a setting.
UpdaterSettings read_updater_settings(const std::filesystem::path& file);

// The updater's log of its last run, "updater.log" in the log folder; none without a log folder.
std::optional<std::filesystem::path> updater_log_path();

// The reason the run logged in `log` failed: the text after "Update Failed: " on its last line;
// none when it did not fail or there is no such file.
std::optional<std::string> update_failure_in_log(const std::filesystem::path& log);

}  // namespace velmar::utils
