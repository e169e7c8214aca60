/*
 * Lets the back end run without a media engine: a failed start yields null, and the store then
 * skips saving and reports loads as failed.
 */
#include "app/backend/media_assets_store.hpp"

#include "capture/creators/media_engine_factory.hpp"
#include "media/assets/media_assets_files.hpp"
#include "utils/logging/app_logger.hpp"

namespace velmar::vosk {

std::unique_ptr<MediaAssets> make_media_assets_or_none() {
    try {
        return make_media_engine();
    } catch (const std::exception& e) {
        utils::app_logger()->error("Media Engine Not Available {}", e.what());
        return nullptr;
    }
}

void MediaAssetsStore::save(const std::filesystem::path& workspace_folder) {
    if (assets_) save_media_assets(*assets_, workspace_folder);
}

bool MediaAssetsStore::load(const std::filesystem::path& workspace_folder, const workspace::ErrorCallback& on_error) {
    // Without assets this returns false and on_error is not called.
    return assets_ ? load_media_assets(*assets_, workspace_folder, on_error) : false;
}

}  // namespace velmar::vosk
