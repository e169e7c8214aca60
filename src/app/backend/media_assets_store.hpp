#pragma once
// The back end's media assets as the workspace saves and loads them ("media_assets" folder), and
// their making when the back end starts.
#include "media/assets/media_assets.hpp"
#include "workspace/objects/media_assets.hpp"

#include <memory>

namespace velmar::vosk {

// The media engine with the standard creators; nothing (after an error line) when the engine
// cannot start, for example without any audio output.
std::unique_ptr<MediaAssets> make_media_assets_or_none();

class MediaAssetsStore final : public workspace::IMediaAssets {
public:
    explicit MediaAssetsStore(MediaAssets* assets) : assets_(assets) {}
    void save(const std::filesystem::path& workspace_folder) override;
    bool load(const std::filesystem::path& workspace_folder, const workspace::ErrorCallback& on_error) override;

private:
    MediaAssets* assets_;
};

}  // namespace velmar::vosk
