#pragma once
// Filter presets: the filter chains of every template surface of the scene saved under a name,
// loaded again, and one of them marked as the default applied when a workspace opens. The files
// live wherever the resource service keeps them ("filter_presets" of the open workspace).
#include "engine/scene/scene.hpp"
#include "sub_modules/surface_2d_template/source_template.hpp"
#include "video_filters/flt_creator.hpp"
#include "video_filters/resource_save.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

struct PresetList {
    std::int32_t default_index = 0;
    bool has_default = false;
    std::vector<std::string> names;
};

// Hands out the filter creator at the moment of use.
using FltCreatorHolder = std::function<std::shared_ptr<vid::IFltCreator>()>;

// The default-preset file beside the presets.
inline constexpr const char* default_preset_file = "def_val.def__";

// Everything runs on the main thread. Malformed preset content and filter names no plug-in has
// are thrown to the caller (JSON errors, the creator's runtime error); chains changed by earlier
// records stay changed.
class VideoFilterPresets {
public:
    VideoFilterPresets(std::shared_ptr<v_filter::IResourceSave> resources, FltCreatorHolder creator,
                       engine::IScene* scene);

    // Names in folder-listing order, without extensions; the default's index refers to that order.
    // A default file that cannot be read as one counts as no default (logged).
    PresetList list_presets();
    // Replaces the chains of the template surfaces whose object names the preset's records carry.
    void apply_preset(std::string_view name);
    // Refuses an empty name.
    v_filter::ResourceResult save_preset(std::string_view name);
    v_filter::ResourceResult set_default_preset(std::uint32_t index);
    void remove_preset(std::string_view name);
    // The warning to show, naming the preset, when the default preset cannot be applied (logged);
    // nothing when it was applied or there is none.
    std::optional<std::string> apply_default_preset();

private:
    std::shared_ptr<v_filter::IResourceSave> resources_;
    FltCreatorHolder creator_;
    engine::IScene* scene_;
};

// Fills `source`'s chain from one preset record; a record that is not a "Video Filters" object
// is logged and leaves the chain as it was.
void read_filter_chain(const FltCreatorHolder& creator, I2DSourceTemplate& source, const nlohmann::json& record);

}  // namespace velmar::vosk
