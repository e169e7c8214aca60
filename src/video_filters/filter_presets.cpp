/*
 * Saves the filter chains of a scene's template surfaces as named JSON presets and restores them.
 * A preset is an array with one record per surface, matched by object name on loading, and each
 * filter is converted by a serializer or deserializer that the creator supplies by filter name.
 * The default preset is kept in a separate file as an index into the preset list, so its meaning
 * depends on the order and number of the listed presets.
 */
#include "video_filters/filter_presets.hpp"

#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "utils/files/path_names.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/settings/json_number.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace velmar::vosk {

using nlohmann::json;

namespace {

constexpr std::string_view chain_record_id = "Video Filters";

std::string preset_file(std::string_view name) { return fmt::format("{}.json", name); }

void clear_chain(I2DSourceTemplate::IFilterService& service) {
    for (auto* element : service.filters()) service.remove_filter(element);
}

bool is_chain_record(const json& record) {
    if (!record.is_object()) return false;
    auto id = record.find("ID");
    return id != record.end() && id->is_string() && id->get_ref<const std::string&>() == chain_record_id;
}

}  // namespace

// The scene is borrowed and is dereferenced whenever a preset is applied or saved, so it must be
// non-null and alive at those times.
VideoFilterPresets::VideoFilterPresets(std::shared_ptr<v_filter::IResourceSave> resources, FltCreatorHolder creator,
                                       engine::IScene* scene)
    : resources_(std::move(resources)), creator_(std::move(creator)), scene_(scene) {}

PresetList VideoFilterPresets::list_presets() {
    PresetList result;
    auto entries = resources_->list();
    if (std::find(entries.begin(), entries.end(), default_preset_file) != entries.end()) {
        auto loaded = resources_->load(default_preset_file);
        if (loaded.ok) {
            // A damaged default file must not keep the presets from being listed or a workspace
            // from loading: it counts as no default.
            try {
                // Malformed JSON, a missing "id" and an "id" that is not a number or boolean all
                // throw types derived from json::exception, so one handler covers them.
                result.default_index = utils::json_number<std::int32_t>(json::parse(loaded.value), "id");
                result.has_default = true;
            } catch (const json::exception& error) {
                utils::app_logger()->error("Default Preset File Invalid {}", error.what());
            }
        }
        // Removed before the names are built, because the index counts presets only: with entries
        // "a.json", the default file and "b.json", index 1 means "b".
        std::erase(entries, default_preset_file);
    }
    result.names.reserve(entries.size());
    for (const auto& entry : entries) result.names.push_back(utils::file_stem(entry));
    // A negative index (from a large unsigned "id") is out of range too.
    if (result.has_default &&
        (result.default_index < 0 || static_cast<std::size_t>(result.default_index) >= result.names.size())) {
        utils::app_logger()->error("Preset Index Size >= Paths Size");
        result.has_default = false;
    }
    return result;
}

std::optional<std::string> VideoFilterPresets::apply_default_preset() {
    auto presets = list_presets();
    if (!presets.has_default) return std::nullopt;
    const auto& name = presets.names[static_cast<std::size_t>(presets.default_index)];
    // A preset file cut short or edited by hand must not keep the workspace from opening.
    try {
        apply_preset(name);
    } catch (const std::exception& e) {
        utils::app_logger()->error("Default Preset {} Not Applied {}", name, e.what());
        return fmt::format("The default filter preset \"{}\" is damaged and was not applied.", name);
    }
    return std::nullopt;
}

void VideoFilterPresets::apply_preset(std::string_view name) {
    auto loaded = resources_->load(preset_file(name));
    // A preset that cannot be loaded leaves the scene's filters as they are.
    if (!loaded.ok) return;
    const json preset = json::parse(loaded.value);
    const auto objects = collect_scene_template_objects(*scene_);
    if (!preset.is_array()) return;  // "null": saved from a scene without template surfaces
    for (const auto& record : preset) {
        const auto& object_name = record.at("Name").get_ref<const std::string&>();
        auto found = std::find_if(objects.begin(), objects.end(),
                                  [&](const auto& object) { return object->name() == object_name; });
        // Records for objects that are not in this scene are skipped, and surfaces that no record
        // names keep their filters.
        if (found == objects.end()) continue;
        auto& source = *template_surface_of(**found)->src_template();
        clear_chain(source.filter_service());
        read_filter_chain(creator_, source, record);
    }
}

// Replaces the chain of `source` with the filters in `record`, in their stored order. A record
// without the expected ID is refused before this function clears anything. Entries are added one
// by one, so when a later entry throws, the earlier ones are already in the chain.
void read_filter_chain(const FltCreatorHolder& creator, I2DSourceTemplate& source, const json& record) {
    if (!is_chain_record(record)) {
        utils::app_logger()->warn("Not a Valid Video Filters File");
        return;
    }
    auto& service = source.filter_service();
    clear_chain(service);
    // A record without "filters" is valid and means an empty chain: save_preset() writes the key
    // only once it has a filter to store.
    if (auto filters = record.find("filters"); filters != record.end()) {
        for (const auto& entry : filters->get_ref<const json::array_t&>()) {
            const auto& filter_name = entry.at("flt_name").get_ref<const std::string&>();
            const auto& data = entry.at("flt_data");
            auto reader = creator()->deserializer(filter_name);
            // The reader builds the filter from the data, so from_json() has to come before
            // take_filter() hands the filter over.
            reader->from_json(data);
            auto filter = reader->take_filter();
            if (!filter) throw std::runtime_error("No Filter Read for " + filter_name);
            service.add_filter(std::make_unique<vid::TVideoFilter>(filter_name, std::move(filter), true));
        }
    }
    utils::app_logger()->info("Video Filters Read");
}

v_filter::ResourceResult VideoFilterPresets::save_preset(std::string_view name) {
    // An empty name would write ".json", which lists as a preset without a name.
    if (name.empty()) return {false, "Preset Name Empty"};
    json preset;  // stays null without template surfaces
    for (const auto& object : collect_scene_template_objects(*scene_)) {
        json record{{"ID", chain_record_id}, {"Name", object->name()}};
        for (auto* element : template_surface_of(*object)->src_template()->filter_service().filters()) {
            // Elements of another type have no name and plug-in filter to serialise, so they are
            // left out of the preset.
            auto* filter = dynamic_cast<vid::TVideoFilter*>(element);
            if (!filter) continue;
            auto writer = creator_()->serializer(filter->name);
            // The writer gets a plain pointer and the chain keeps ownership, so the filter must
            // stay in the chain until to_json() has run.
            writer->filter = filter->filter.get();
            // The first push_back turns the absent, null "filters" value into an array; `preset`
            // becomes an array in the same way below.
            record["filters"].push_back(json{{"flt_data", writer->to_json()}, {"flt_name", filter->name}});
        }
        preset.push_back(std::move(record));
    }
    return resources_->save(preset_file(name), preset.dump());
}

// `index` is a position in the names returned by list_presets(). It is not checked here;
// list_presets() drops an index that is out of range when it reads the file.
v_filter::ResourceResult VideoFilterPresets::set_default_preset(std::uint32_t index) {
    return resources_->save(default_preset_file, json{{"id", index}}.dump());
}

// A failed removal is only logged, so the caller is not told of it.
void VideoFilterPresets::remove_preset(std::string_view name) {
    auto removed = resources_->remove(preset_file(name));
    if (!removed.ok) utils::app_logger()->info("R Info Removed {}", removed.message);
}

}  // namespace velmar::vosk
