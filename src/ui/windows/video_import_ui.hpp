#pragma once
// The import row of the "Video Player" window: gives the selected object a media source, either
// newly made through the sources list or picked from the workspace's sources.
#include "engine/scene/game_object.hpp"
#include "media/assets/media_tables.hpp"
#include "ui/popups/media_create_popups.hpp"
#include "ui/popups/popup.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::ui {

class VideoImportUI {
public:
    // Without `access`, the back end's media assets as each frame finds them (none without a
    // media engine).
    explicit VideoImportUI(std::optional<MediaCreationAccess> access = std::nullopt);

    void draw(const std::shared_ptr<vosk::IAppService>& service, PopupContext& popups);
    // Hands a finished creation to `target`: the object selected when the result is taken.
    void poll_pending(vosk::IAppService& service, const std::shared_ptr<engine::IGameObject>& target);
    // "I SourcesPop": every source of every group; a click gives it to `target`.
    void draw_sources_popup(vosk::IAppService& service, const std::shared_ptr<engine::IGameObject>& target);

private:
    const vosk::SourceTable* source_table(vosk::IAppService& service) const;

    std::vector<std::string> import_types_{"Direct Select", "Select From Media Source"};
    std::int32_t import_type_ = 0;
    // The creation started by the last "Import" of "Direct Select"; a new one replaces it.
    std::optional<SourceEvent> pending_;
    std::optional<MediaCreationAccess> access_;
};

}  // namespace velmar::ui
