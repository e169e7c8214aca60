#pragma once
// The video-filter block of the "Video Player" window: add a filter, edit the chain of the chosen
// template surface in place, and load or save filter presets.
#include "filter_framework/filter_exec_ui.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "ui/popups/popup.hpp"
#include "video_filters/filter_presets.hpp"
#include "video_filters/flt_creator.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmar::ui {

using FilterPanels = std::vector<std::unique_ptr<v_filter::IFilterExecUI>>;
// The back end's presets at the moment of use; null when there are none.
using PresetsAccess = std::function<vosk::VideoFilterPresets*()>;

// What the block reads of the window that draws it; the window outlives its popups.
struct VideoFilterControlsHost {
    PopupContext& popups;
    std::shared_ptr<vosk::IAppService> service;
    std::shared_ptr<vosk::vid::IFltCreator> filter_creator;
    const FilterPanels& filter_panels;
    bool& edit_filters;
    PresetsAccess presets;
};

// The presets of the service's back end.
PresetsAccess presets_of(const std::shared_ptr<vosk::IAppService>& service);

void draw_video_filter_controls(VideoFilterControlsHost& window,
                                const std::shared_ptr<vosk::TemplateSurfaceComponent>& component);

// One collapsing header per chain element whose panel is loaded. The element removed this frame
// (already destroyed: compare only), or null.
const media::IVideoSource::IFilter* draw_filter_list(vosk::I2DSourceTemplate& source, const FilterPanels& panels);

class LoadPresetUI final : public IPopUp {
public:
    explicit LoadPresetUI(PresetsAccess presets);
    void exec_code() override;

private:
    PresetsAccess presets_;
    std::vector<std::string> names_;
    bool listed_ = false;
    std::int32_t default_index_ = 0;
    bool has_default_ = false;
    std::uint32_t selected_ = 0;
};

class SavePresetUI final : public IPopUp {
public:
    explicit SavePresetUI(PresetsAccess presets);
    void exec_code() override;

private:
    PresetsAccess presets_;
    std::array<char, 300> name_{};
    // Why the last name was not saved, for its warning.
    std::string refusal_;
};

}  // namespace velmar::ui
