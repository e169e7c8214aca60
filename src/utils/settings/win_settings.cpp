/*
 * Stores a single capture flag as JSON and falls back to the default whenever it cannot be read.
 */
#include "utils/settings/win_settings.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"
#include "utils/settings/settings_file_io.hpp"

namespace velmar::utils {

namespace {

constexpr const char* win_settings_file = "win_settings";
constexpr bool default_dx_capture = true;

}  // namespace

bool read_win_settings() {
    const auto file = settings_file(win_settings_file);
    // When the file is missing and cannot be written either, the default is returned without a
    // read that would only log a second error.
    if (!exists_or_throw(file) && !write_win_settings(default_dx_capture)) return default_dx_capture;
    try {
        return read_settings_json(file).at("dx_capture").get<bool>();
    } catch (const std::exception& e) {
        app_logger()->error("Cannot read {}: {}", file.string(), e.what());
        return default_dx_capture;
    }
}

bool write_win_settings(bool dx_capture) {
    return write_settings_json(settings_file(win_settings_file), nlohmann::json{{"dx_capture", dx_capture}});
}

}  // namespace velmar::utils
