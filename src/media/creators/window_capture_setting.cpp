/*
 * Reads one boolean from a settings file and puts the default in place when the file is missing or
 * unusable. A newly written file is parsed back like an old one.
 */
#include "media/creators/window_capture_setting.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/file_io.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace velmar::vosk {

bool read_window_capture_setting() {
    const auto folder = utils::default_config_dir();
    if (!folder) {
        utils::app_logger()->error("Default Config Path Doesn't Exist");
        return true;
    }
    const std::filesystem::path file = std::filesystem::path(*folder) / "win_settings.json";
    const std::string defaults = nlohmann::json{{"dx_capture", true}}.dump();
    if (!std::filesystem::exists(file)) utils::write_file(file, defaults);
    try {
        const auto value = nlohmann::json::parse(utils::read_file(file.c_str()));
        // A missing key and a value of another type both throw, so {"dx_capture":1} ends in the
        // handler below.
        return value.at("dx_capture").get<bool>();
    } catch (const std::exception& e) {
        // A damaged file must not cost the media engine: it is read as missing and written anew.
        utils::app_logger()->warn("Window Capture Setting Unreadable {}", e.what());
        // Replaces the whole file, so other keys in it are lost.
        utils::write_file(file, defaults);
        return true;
    }
}

}  // namespace velmar::vosk
