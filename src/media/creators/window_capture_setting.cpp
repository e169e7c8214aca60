#include "media/creators/window_capture_setting.hpp"

#include "utils/app_folders.hpp"
#include "utils/app_logger.hpp"
#include "utils/file_io.hpp"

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
    if (!std::filesystem::exists(file)) utils::write_file(file, nlohmann::json{{"dx_capture", true}}.dump());
    const std::string text = utils::read_file(file.c_str());
    return nlohmann::json::parse(text).at("dx_capture").get<bool>();
}

}  // namespace velmar::vosk
