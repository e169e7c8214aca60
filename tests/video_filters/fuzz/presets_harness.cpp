/*
 * Runs one fuzz input through one of three readers: a whole preset file, the default-preset file
 * or the settings of a single filter. Each run builds its own in-memory folder and scene where it
 * needs them, while the plug-in libraries are loaded once and shared by all runs. Exceptions that
 * mean refused input are caught around the first read. Whatever was accepted is then run, written
 * and read again, and a difference is thrown as std::logic_error, which is not caught here and so
 * counts as a fault.
 */
#include "presets_harness.hpp"

#include "engine/scene/game_scene.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"
#include "utils/images/image.hpp"
#include "video_filters/filter_plugin_host.hpp"
#include "video_filters/filter_presets.hpp"
#include "video_filters/flt_creator.hpp"
#include "video_filters/memory_resources.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmar::test {

namespace {

using nlohmann::json;
using vosk::I2DSourceTemplate;

// The order is part of the input format: the entry point picks a name by position, so reordering
// changes what existing corpus files test.
constexpr std::array<const char*, 3> filter_names{"Crop Filter", "Crop Filter 2", "Color Filter"};

// Loaded once and kept to the end: the filters of every input are made by these libraries.
const std::shared_ptr<vosk::vid::IFltCreator>& creator() {
    // The host is never deleted, so the libraries stay loaded until the process ends and no filter
    // can outlive its code.
    static auto* host = new vosk::FilterPluginHost(nullptr, VELMAR_PLUGIN_DIR);
    static const auto made = vosk::vid::make_flt_creator(host);
    return made;
}

utils::Image small_frame() { return utils::Image(utils::ImgSize{16, 8}, utils::pixel::RGBA8); }

void run_chain(I2DSourceTemplate& source) {
    auto frame = small_frame();
    // All elements share one frame, so each works on what the previous one left, possibly with a
    // new size.
    for (auto* element : source.filter_service().filters()) element->apply(&frame);
}

// Two surfaces, one of them on a child object, and an object without one.
struct PresetScene {
    // The members below are initialised before this body runs, so it can already use the scene and
    // the templates.
    PresetScene() {
        surface("Screen A", nullptr);
        auto parent = scene.create_object("Stage", nullptr);
        surface("Screen B", parent);
    }
    void surface(const char* name, const std::shared_ptr<engine::IGameObject>& parent) {
        auto object = scene.create_object(name, parent);
        auto component = templates.create_template_surface(name);
        object->add_component(component);
        // Only pointers are kept; the templates belong to the components and the container.
        sources.push_back(component->src_template());
    }

    // The templates outlive the scene's components that point at them.
    vosk::SurfTemplateCont templates;
    engine_system::GameScene scene{engine::create_scene({})};
    std::vector<I2DSourceTemplate*> sources;
    std::shared_ptr<MemoryResources> resources = std::make_shared<MemoryResources>();
    vosk::VideoFilterPresets presets{resources, [] { return creator(); }, &scene.scene()};
};

void preset_file(std::string_view bytes) {
    PresetScene rig;
    rig.resources->save("Show.json", bytes);
    try {
        rig.presets.apply_preset("Show");
    } catch (const std::exception&) {
        // Chains changed by earlier records stay changed: they are run and saved below.
    }
    // Runs even after a refusal, because a half-applied preset is a state the program can be in.
    for (auto* source : rig.sources) run_chain(*source);
    // What was applied saves a preset that applies and saves the same again.
    rig.presets.save_preset("Again");
    // The first save settles the form, since input may hold keys or values that are not kept. Only
    // this text, not the input, has to come back the same.
    const auto saved = rig.resources->text("Again.json");
    rig.presets.apply_preset("Again");
    rig.presets.save_preset("Again");
    // Thrown outside the try block above, so it leaves the harness.
    if (rig.resources->text("Again.json") != saved) throw std::logic_error("preset changed on the way back");
}

// The default file lies between two presets with empty content, so the list has two names and only
// 0 and 1 are valid defaults. Nothing is caught here: a damaged file has to be dealt with by the
// reader itself.
void default_file(std::string_view bytes) {
    auto resources = std::make_shared<MemoryResources>();
    resources->save("Warm.json", "null");
    resources->save(vosk::default_preset_file, bytes);
    resources->save("Cold.json", "null");
    engine_system::GameScene scene{engine::create_scene({})};
    vosk::VideoFilterPresets presets{resources, [] { return creator(); }, &scene.scene()};
    const auto list = presets.list_presets();
    if (list.has_default && (list.default_index < 0 || list.default_index >= 2))
        throw std::logic_error("default preset index outside the list");
    presets.apply_default_preset();
}

void filter_settings(const char* name, std::string_view bytes) {
    // With exceptions turned off, bad text gives a discarded value. Text that is no JSON ends
    // here, so the plug-in gets only parsed values.
    const auto value = json::parse(bytes, nullptr, false);
    if (value.is_discarded()) return;
    auto reader = creator()->deserializer(name);
    try {
        reader->from_json(value);
    } catch (const std::exception&) {  // the plug-in's own copy of the JSON library threw it
        return;
    }
    auto filter = reader->take_filter();
    if (!filter) throw std::logic_error("settings read without a filter");
    auto writer = creator()->serializer(name);
    writer->filter = filter.get();
    const auto written = writer->to_json();
    auto again = creator()->deserializer(name);
    // Not inside a try block: settings that the plug-in wrote itself must be accepted by it.
    again->from_json(written);
    auto copy = again->take_filter();
    // The same writer is pointed at the second filter. It borrows both, so `filter` and `copy`
    // have to stay alive until the comparison is done.
    writer->filter = copy.get();
    if (writer->to_json() != written) throw std::logic_error("filter settings changed on the way back");

    vosk::vid::TVideoFilter element(name, std::move(filter), true);
    auto frame = small_frame();
    element.apply(&frame);
}

}  // namespace

void read_filter_preset_bytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // The first byte only selects the reader and is not passed on. An input of one byte gives an
    // empty text.
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A first byte of 7 leaves 2 and so picks filter_names[0], "Crop Filter"; 9 leaves 4 and picks
    // the last name.
    switch (data[0] % 5) {
        case 0: preset_file(bytes); break;
        case 1: default_file(bytes); break;
        default: filter_settings(filter_names[data[0] % 5 - 2], bytes); break;
    }
}

}  // namespace velmar::test
