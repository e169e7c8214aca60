/*
 * Keeps the location of the models folder in a one-key JSON file, falling back to a default
 * location whenever the stored one cannot be obtained.
 */
#include "utils/settings/offline_models.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"
#include "utils/settings/settings_file_io.hpp"

namespace fs = std::filesystem;

namespace velmar::utils {

namespace {

constexpr const char* offline_models_file = "offline_models";

fs::path default_location() { return app_settings_dir() / "models_cache"; }

}  // namespace

fs::path read_offline_models() {
    const auto file = settings_file(offline_models_file);
    // The reset runs only when the file is missing. If it succeeds, the new file is read back
    // below like any other; if it fails, there is nothing to read and the default is returned
    // directly.
    if (!exists_or_throw(file) && !reset_offline_models()) return default_location();
    try {
        // A missing key and a value that is not text both throw here, and so end in the same
        // fallback as a parse error.
        return fs::path(read_settings_json(file).at("location_path").get<std::string>());
    } catch (const std::exception& e) {
        app_logger()->error("Cannot read {}: {}", file.string(), e.what());
        return default_location();
    }
}

bool reset_offline_models() { return write_offline_models(default_location()); }

bool write_offline_models(const fs::path& location) {
    return write_settings_json(settings_file(offline_models_file), nlohmann::json{{"location_path", location.string()}});
}

}  // namespace velmar::utils
