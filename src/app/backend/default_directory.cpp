/*
 * Keeps the start folder of the file dialogs in step between memory and a JSON configuration file.
 * At start-up the stored folder is tried first, and a fallback is written back when it cannot be
 * used. Later changes go to memory first and then to the file, so a failed write is reported but
 * the running program still uses the new folder.
 */
#include "app/backend/default_directory.hpp"

#include "utils/files/path_names.hpp"
#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <stdexcept>

namespace velmar::vosk {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An empty file holds no value and is never parsed.
json read_config(const std::string& file) {
    // is_empty throws for a missing file, so callers meet that case as an exception, not as a null
    // value.
    if (fs::is_empty(file)) return json();
    std::ifstream in(file);
    if (!in) throw std::runtime_error("Cannot Open Config " + file);
    return json::parse(in);
}

// Checked: a failed open, write or close is an error, not a silent success.
void write_config(const std::string& file, const json& value) {
    std::ofstream out(file, std::ios::trunc);
    out << value.dump(4) << '\n';
    // Closing flushes the buffer, so the test below also sees errors that show only when the data
    // reaches the disk.
    out.close();
    if (!out) throw std::runtime_error("Cannot Write Config " + file);
}

// The stored folder when it is a string naming an existing folder.
std::optional<std::string> usable_stored_path(const std::string& file) {
    const json value = read_config(file);
    // The const operator[] needs an existing key, so contains must come before it.
    if (!value.is_object() || !value.contains("default_path") || !value["default_path"].is_string())
        return std::nullopt;
    std::string stored = value["default_path"].get<std::string>();
    std::error_code ec;
    // With an error code, a folder that cannot be examined counts as unusable instead of throwing.
    if (!stored.empty() && fs::is_directory(stored, ec)) return stored;
    return std::nullopt;
}

}  // namespace

std::string read_default_path() {
    const auto config = utils::config_file_path();
    if (config) {
        try {
            if (auto stored = usable_stored_path(*config)) return *stored;
        } catch (const std::exception& e) {
            // A damaged file must not stop the program: it is repaired below.
            utils::app_logger()->warn("Config File Unreadable {}", e.what());
        }
    }
    const auto fallback = utils::default_work_dir();
    // Without a fallback the result is an empty string. It is written too, but the next start
    // rejects an empty stored value and looks for a fallback again.
    std::string dir = fallback && !fallback->empty() ? utils::with_separator(*fallback) : std::string();
    if (config) {
        try {
            write_config(*config, json{{"default_path", dir}});
            utils::app_logger()->debug("Default Path \"{}\" saved to Config", dir);
        } catch (const std::exception& e) {
            // A failed write costs only the saved copy; the folder found is still returned.
            utils::app_logger()->error("{}", e.what());
        }
    }
    return dir;
}

v_filter::ResourceResult save_default_path(std::string& stored, const fs::path& path) {
    const std::string text = path.string();
    if (text.empty()) throw std::out_of_range("Empty Default Path");
    stored = utils::with_separator(text);
    const auto config = utils::config_file_path();
    if (!config) return {false, "Setting Default Config Failed"};
    try {
        json value = read_config(*config);
        // A null value from an empty file becomes an object here. An array or a plain value makes
        // the library throw instead, so such a file is left as it was.
        value["default_path"] = stored;
        write_config(*config, value);
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
    utils::app_logger()->info("Default Path \"{}\" saved to Config", stored);
    return {true, {}};
}

DefaultDirectory::DefaultDirectory() : value_(read_default_path()) {}

DefaultDirectory::DefaultDirectory(std::string initial) : value_(std::move(initial)) {}

void DefaultDirectory::set(const fs::path& path, const Notify& notify) {
    // The exception for an empty path is not caught here and reaches the caller, with value_
    // unchanged and no notice shown.
    const auto result = save_default_path(value_, path);
    if (result.ok) return;
    utils::app_logger()->error("Default Dir Set Not Success");
    notify("Default Directory Set Error", fmt::format("Error: {}?", result.message), "Done");
}

}  // namespace velmar::vosk
