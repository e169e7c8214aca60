/*
 * Finds and validates the updater's settings and reads the outcome of its last run from its log.
 * Every defect in the settings becomes a std::runtime_error naming the file, so a returned
 * UpdaterSettings has a publisher path and a command whose first entry is not empty.
 */
#include "utils/settings/updater_settings.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/files/file_io.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace velmar::utils {

namespace fs = std::filesystem;

fs::path updater_settings_path() {
    // A variable that is set but empty counts as unset.
    if (const char* file = std::getenv("VELMAR_UPDATER_SETTINGS"); file && *file) return file;
    return fs::path(executable_dir()) / "updater_settings.json";
}

UpdaterSettings read_updater_settings(const fs::path& file) {
    std::string text;
    try {
        text = read_file(file.c_str());
    } catch (const std::ios_base::failure&) {
        throw std::runtime_error("Updater Settings Not Readable " + file.string());
    }
    const auto invalid = [&file](const std::string& why) {
        return std::runtime_error("Updater Settings Invalid " + file.string() + ": " + why);
    };
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next test covers both cases.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) throw invalid("not a JSON object");

    UpdaterSettings settings;
    const auto publisher = json.find("trusted_publisher");
    // The order matters: get_ref may only be reached once the key is known to exist and to hold
    // text.
    if (publisher == json.end() || !publisher->is_string() || publisher->get_ref<const std::string&>().empty())
        throw invalid("\"trusted_publisher\" must be a file path");
    settings.trusted_publisher = publisher->get<std::string>();
    if (settings.trusted_publisher.is_relative())
        settings.trusted_publisher = file.parent_path() / settings.trusted_publisher;

    const auto command = json.find("installer_command");
    if (command == json.end() || !command->is_array() || command->empty())
        throw invalid("\"installer_command\" must be a list of texts");
    for (const auto& arg : *command) {
        if (!arg.is_string()) throw invalid("\"installer_command\" must be a list of texts");
        settings.installer_command.push_back(arg.get<std::string>());
    }
    // front() is valid because an empty list was rejected above. Later arguments may be empty;
    // only the program name may not.
    if (settings.installer_command.front().empty()) throw invalid("\"installer_command\" names no program");
    return settings;
}

std::optional<fs::path> updater_log_path() {
    const auto dir = log_dir_path();
    if (!dir) return std::nullopt;
    return fs::path(*dir) / "updater.log";
}

// Blank lines are skipped, so a trailing one does not hide the result. A last line "Update Failed:
// disk full" gives "disk full", while the same words further into a line do not count. A missing
// file yields no lines and therefore nullopt.
std::optional<std::string> update_failure_in_log(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    static constexpr std::string_view kFailed = "Update Failed: ";
    if (last.rfind(kFailed, 0) != 0) return std::nullopt;
    return last.substr(kFailed.size());
}

}  // namespace velmar::utils
