#pragma once
// The dock window "Video Player": a media source for the selected object, the scene's template
// surfaces in a list, the clear-text switch of the chosen one and its video-filter controls.
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "ui/windows/video_filter_controls.hpp"
#include "ui/windows/video_import_ui.hpp"
#include "ui/layer/widget_window.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::ui {

class TemplatePlayerUI final : public WidgetInterface {
public:
    using SceneSource = std::function<engine::IScene*()>;

    TemplatePlayerUI(std::string_view name, std::shared_ptr<vosk::vid::IFltCreator> filter_creator);

    void run_widgets() override;
    void set_scene_source(SceneSource source) { scene_source_ = std::move(source); }
    // Where the filter controls find the presets; the back end's by default.
    void set_presets_access(PresetsAccess access) { presets_ = std::move(access); }
    // Where the import finds the media assets; the back end's by default. Before the first frame.
    void set_import_access(MediaCreationAccess access) { import_access_ = access; }

    const std::vector<std::string>& video_names() const { return video_list_.video_names; }

private:
    struct VideoList {
        std::vector<std::string> video_names;
        std::int32_t video_index = 0;
    };

    // True when the user picked an entry.
    bool draw_video_list();

    std::shared_ptr<vosk::vid::IFltCreator> filter_creator_;
    std::shared_ptr<VideoImportUI> import_ui_;
    std::vector<std::weak_ptr<engine::IGameObject>> template_objects_;
    VideoList video_list_;
    // The object chosen in "Videos": the list's order and length change as surfaces come and go.
    std::weak_ptr<engine::IGameObject> chosen_;
    FilterPanels filter_panels_;
    std::uint32_t frame_count_ = 0;
    bool edit_filters_ = false;
    SceneSource scene_source_;
    PresetsAccess presets_;
    std::optional<MediaCreationAccess> import_access_;
};

}  // namespace velmar::ui
