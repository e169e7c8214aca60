#include "utils/win_settings.hpp"

#include "utils/app_logger.hpp"
#include "utils/fs_status.hpp"
#include "utils/settings_file_io.hpp"

namespace velmar::utils {

namespace {

constexpr const char* file_name = "win_settings";
constexpr bool default_dx_capture = true;

}  // namespace

bool read_win_settings() {
    const auto file = settings_file(file_name);
    if (!exists_or_throw(file) && !write_win_settings(default_dx_capture)) return default_dx_capture;
    try {
        return read_settings_json(file).at("dx_capture").get<bool>();
    } catch (const std::exception& e) {
        app_logger()->error("Cannot read {}: {}", file.string(), e.what());
        return default_dx_capture;
    }
}

bool write_win_settings(bool dx_capture) {
    return write_settings_json(settings_file(file_name), nlohmann::json{{"dx_capture", dx_capture}});
}

}  // namespace velmar::utils
