#pragma once
// What the updater is configured to trust and to run: a JSON file beside the program.
//   {"trusted_publisher": "<PEM public key or certificate>",
//    "installer_command": ["<program>", "<argument>", ...]}
// The installer command gets the package path as its last argument. A relative publisher path
// is taken from the settings file's folder.
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::updater {

struct UpdaterSettings {
    std::filesystem::path trusted_publisher;
    std::vector<std::string> installer_command;  // never empty
};

// $VELMAR_UPDATER_SETTINGS when set, else "updater_settings.json" in the program's folder.
std::filesystem::path updater_settings_path();

// Throws std::runtime_error when the file cannot be read or lacks a setting.
UpdaterSettings read_updater_settings(const std::filesystem::path& file);

}  // namespace velmar::updater
