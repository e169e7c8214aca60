#pragma once
// Reading and writing the small JSON settings files in the settings folder.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace velmar::utils {

// `name` in the settings folder, looked up at each call; empty when there is no settings folder.
std::filesystem::path settings_file(const std::string& name);

// Parses the whole file as JSON (comments not allowed); throws on any read or parse problem.
nlohmann::json read_settings_json(const std::filesystem::path& file);

// Writes `value` compactly, creating the settings folder when missing. A failure is logged at
// error level and reported as false.
bool write_settings_json(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace velmar::utils
