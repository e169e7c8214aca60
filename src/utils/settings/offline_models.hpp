#pragma once
// "offline_models" in the settings folder: {"location_path": text}, the folder of downloaded 3D
// models; by default "models_cache" in the settings folder.
#include <filesystem>

namespace velmar::utils {

// The models folder; a missing file is first written with the default. An unreadable or malformed
// file is logged and reads as the default, and is left as it is. Throws "exists" on status errors.
// Neither this nor the writers create the models folder itself.
std::filesystem::path read_offline_models();

// Writers: false (logged) when the file cannot be written.
bool reset_offline_models();
bool write_offline_models(const std::filesystem::path& location);

}  // namespace velmar::utils
