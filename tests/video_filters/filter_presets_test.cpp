// Filter presets over an in-memory preset folder and a scene of template surfaces.
#include "engine/scene/game_scene.hpp"
#include "utils/process/resident_memory.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"
#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "support/capture_sink.hpp"
#include "support/fuzz_corpus.hpp"
#include "utils/logging/app_logger.hpp"
#include "video_filters/filter_presets.hpp"
#include "video_filters/fuzz/presets_harness.hpp"
#include "video_filters/memory_resources.hpp"
#include "video_filters/plugin_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace velmar::test {
namespace {

using nlohmann::json;
using vosk::I2DSourceTemplate;
using vosk::vid::TVideoFilter;

// Holds the four keys the crop plug-ins read and write, so the same value serves as input settings
// and as the expected result.
json crop_json(int x, int y, int w, int h) {
    return {{"Crop_Dim_x", w}, {"Crop_Dim_y", h}, {"Top_Left_x", x}, {"Top_Left_y", y}};
}

// Each test gets its own scene, templates and preset folder, while the plug-in host is shared by
// the suite. Members are destroyed in reverse order, so `presets` goes before the scene it points
// to.
class Presets : public WithLoadedPlugins {
protected:

    // An object named `name` under `parent` showing a new template.
    I2DSourceTemplate& surface(const char* name, const std::shared_ptr<engine::IGameObject>& parent = nullptr) {
        // Object and template get the same name. Records in a preset file find their surface by
        // the object's name, so tests choose it with care.
        auto object = scene.create_object(name, parent);
        auto component = templates.create_template_surface(name);
        object->add_component(component);
        return *component->src_template();
    }

    // Makes an enabled element the way a preset is read: the plug-in's reader turns the JSON into
    // a filter, which the element then owns under the plug-in's panel name.
    std::unique_ptr<TVideoFilter> crop(int x, int y, int w, int h) {
        auto reader = creator()->deserializer("Crop Filter");
        reader->from_json(crop_json(x, y, w, h));
        return std::make_unique<TVideoFilter>("Crop Filter", reader->take_filter(), true);
    }

    // Each element's name, enabled flag and settings as its plug-in writes them.
    json chain_of(I2DSourceTemplate& source) {
        // Starts as an array so that an empty chain compares equal to json::array(); a default
        // json value would be null.
        json list = json::array();
        for (auto* element : source.filter_service().filters()) {
            // The reference cast throws std::bad_cast on an element that is no plug-in filter, so
            // a test that calls this also proves that no such element is left in the chain.
            auto& filter = dynamic_cast<TVideoFilter&>(*element);
            auto writer = creator()->serializer(filter.name);
            // The writer only borrows the filter; the element keeps owning it.
            writer->filter = filter.filter.get();
            // Three values make an array entry, [name, enabled, settings], so tests can reach the
            // settings with [i][2].
            list.push_back({filter.name, filter.enabled, writer->to_json()});
        }
        return list;
    }

    // The templates outlive the scene's components that point at them, and the filters die
    // with the templates while the plug-ins are still loaded.
    vosk::SurfTemplateCont templates;
    engine_system::GameScene scene{engine::create_scene({})};
    std::shared_ptr<MemoryResources> resources = std::make_shared<MemoryResources>();
    // The creator is fetched through a callback when it is needed. The scene is passed by address,
    // so it has to be constructed before this member.
    vosk::VideoFilterPresets presets{resources, [] { return creator(); }, &scene.scene()};
};

// An element that is not a plug-in filter: never saved.
class OtherFilter final : public I2DSourceTemplate::IFilterService::IFilter {
public:
    void apply(utils::Image*) override {}
};

// Covers the whole round trip: the exact text on disk, then chains that differ from it, then the
// chains after applying.
TEST_F(Presets, SavedChainsComeBackEnabledAndSurfacesWithoutFiltersComeBackEmpty) {
    auto& a = surface("Screen A");
    auto& b = surface("Screen B");
    scene.create_object("Plain", nullptr);
    a.filter_service().add_filter(crop(1, 2, 30, 40));
    // The expected text below has one filter for Screen A, so this element leaves no trace in the
    // file.
    a.filter_service().add_filter(std::make_unique<OtherFilter>());
    // The flag is not part of the saved text either, which is why the filter comes back enabled.
    static_cast<TVideoFilter*>(a.filter_service().filters()[0])->enabled = false;

    EXPECT_TRUE(presets.save_preset("Show").ok);
    EXPECT_EQ(resources->text("Show.json"),
              R"([{"ID":"Video Filters","Name":"Screen A","filters":[{"flt_data":{"Crop_Dim_x":30,"Crop_Dim_y":40,)"
              R"("Top_Left_x":1,"Top_Left_y":2},"flt_name":"Crop Filter"}]},{"ID":"Video Filters","Name":"Screen B"}])");

    // Both chains now contradict the file: Screen A is left with the unsaved element and Screen B
    // has a filter it was saved without. Applying has to replace both chains, not add to them.
    a.filter_service().remove_filter_at(0);
    b.filter_service().add_filter(crop(0, 0, 5, 5));
    ScopedCapture log(utils::app_logger()->name());
    presets.apply_preset("Show");
    EXPECT_EQ(chain_of(a), json::parse(R"([["Crop Filter", true, {"Crop_Dim_x":30,"Crop_Dim_y":40,
                                            "Top_Left_x":1,"Top_Left_y":2}]])"));
    EXPECT_EQ(chain_of(b), json::array());
    EXPECT_TRUE(log.contains("Video Filters Read", spdlog::level::info));
}

// With no surface there is no record to write, and the file holds JSON null instead of an empty
// list. Applying that file must be harmless: an exception would fail the test.
TEST_F(Presets, AWorkspaceWithoutTemplateSurfacesSavesNull) {
    scene.create_object("Plain", nullptr);
    presets.save_preset("Empty");
    EXPECT_EQ(resources->text("Empty.json"), "null");
    presets.apply_preset("Empty");
}

TEST_F(Presets, ListsFileStemsInFolderOrderWithTheDefaultFromItsFile) {
    // One default file and what the list should report for it. `index` is the value read from the
    // file even when it is out of range, while `has_default` says whether it may be used.
    struct Case {
        const char* default_file;  // null: no default file
        bool has_default;
        std::int32_t index;
        bool range_error;
        bool unreadable = false;
    };
    // Two presets are listed, so 0 and 1 are the valid positions. Numbers and booleans are
    // converted: true gives 1, and 1.9 loses its fraction and gives 1. With {"id":2} the index
    // stays 2, but there is no default and the range error is logged.
    const Case cases[] = {
        {nullptr, false, 0, false},      {R"({"id":1})", true, 1, false},  {R"({"id":0})", true, 0, false},
        {R"({"id":true})", true, 1, false}, {R"({"id":1.9})", true, 1, false}, {R"({"id":2})", false, 2, true},
        {R"({"id":5})", false, 5, true},    {R"({"id":-1})", false, -1, true},
        // Damaged default files: no default, the presets still listed.
        {R"({"id":"1"})", false, 0, false, true}, {R"({"id":null})", false, 0, false, true},
        {R"({"ID":1})", false, 0, false, true},   {R"([1])", false, 0, false, true},
        {R"({"id":)", false, 0, false, true},     {"", false, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.default_file ? c.default_file : "no default file");
        resources->files = {{"Warm.json", "[]"}, {"Cold.json", "[]"}};
        // The default file goes between the two presets. It must neither be listed nor counted:
        // position 1 is Cold, although Cold is the third file in the folder.
        if (c.default_file) resources->files.insert(resources->files.begin() + 1, {"def_val.def__", c.default_file});
        // A new capture for each case keeps one case's errors from satisfying the next.
        ScopedCapture log(utils::app_logger()->name());
        auto listed = presets.list_presets();
        EXPECT_EQ(listed.names, (std::vector<std::string>{"Warm", "Cold"}));
        EXPECT_EQ(listed.has_default, c.has_default);
        // The index is left unchecked without a default file; `has_default` alone decides there.
        if (c.default_file) EXPECT_EQ(listed.default_index, c.index);
        EXPECT_EQ(log.contains("Preset Index Size >= Paths Size", spdlog::level::err), c.range_error);
        EXPECT_EQ(log.contains("Default Preset File Invalid", spdlog::level::err), c.unreadable);
    }

    resources->files = {{"a.b.json", ""}, {".hidden", ""}, {"plain", ""}, {"notes.txt", ""}};
    // Only the last extension is cut, so a.b.json becomes a.b, and a leading dot does not start an
    // extension. Files are not filtered by type: notes.txt is listed as well.
    EXPECT_EQ(presets.list_presets().names, (std::vector<std::string>{"a.b", ".hidden", "plain", "notes"}));
}

// The refusal has to come before the write: a file called just ".json" would otherwise appear in
// the folder. A single blank does count as a name.
TEST_F(Presets, AnEmptyNameIsRefusedAndNothingIsWritten) {
    surface("Screen A");
    const auto saved = presets.save_preset("");
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.message.empty());
    EXPECT_TRUE(resources->files.empty());
    EXPECT_TRUE(presets.save_preset(" ").ok);
    EXPECT_TRUE(resources->load(" .json").ok);
}

// The default is stored as a position, not a name. The memory folder lists files in the order of
// their first writing, so Warm is 0 and Cold is 1.
TEST_F(Presets, TheDefaultPresetIsTheOneAtItsListedPosition) {
    auto& a = surface("Screen A");
    a.filter_service().add_filter(crop(1, 1, 2, 2));
    presets.save_preset("Warm");
    // Warm was saved with one crop; Cold is saved with an empty chain. The two presets can thus be
    // told apart by their effect.
    a.filter_service().remove_filter_at(0);
    presets.save_preset("Cold");

    presets.set_default_preset(1);
    EXPECT_EQ(resources->text("def_val.def__"), R"({"id":1})");
    // Gives Cold something to clear; on an empty chain its effect could not be seen.
    a.filter_service().add_filter(crop(3, 3, 2, 2));
    presets.apply_default_preset();
    EXPECT_EQ(chain_of(a), json::array());

    presets.set_default_preset(0);
    presets.apply_default_preset();
    // The rectangle is the one Warm was saved with, not the (3, 3, 2, 2) added later.
    EXPECT_EQ(chain_of(a)[0][2], crop_json(1, 1, 2, 2));

    // Without a default nothing is applied.
    resources->remove("def_val.def__");
    // Emptied first, so that a default applied by mistake would show up as Warm's crop.
    a.filter_service().remove_filter_at(0);
    presets.apply_default_preset();
    EXPECT_EQ(chain_of(a), json::array());
}

// Two objects share the name Screen, and the records include near misses, so the test shows both
// which object wins and how strictly names are compared.
TEST_F(Presets, ARecordGoesToTheFirstObjectOfExactlyItsNameInWalkOrder) {
    auto holder = scene.create_object("Holder", nullptr);
    // This surface sits below the first root, so the walk meets it before the root of the same
    // name created next.
    auto& child = surface("Screen", holder);
    auto& later_root = surface("Screen");
    auto& other = surface("Other");
    other.filter_service().add_filter(crop(0, 0, 1, 1));
    // Builds one record as a preset file holds it. Null filters leave the key out, which is the
    // form a surface without filters is saved in.
    const auto record = [](const char* name, json filters) {
        json r{{"ID", "Video Filters"}, {"Name", name}};
        if (!filters.is_null()) r["filters"] = filters;
        return r;
    };
    // The outer braces make a list with one filter entry, as the "filters" key expects.
    const json crop_entry = {{{"flt_name", "Crop Filter"}, {"flt_data", crop_json(2, 2, 3, 3)}}};
    // Of the four records only the first has a target. "Gone" names no object, "other" differs in
    // case and "Other " has a trailing blank, so the chain of Other must stay as it is.
    resources->save("Walk.json", json{record("Screen", crop_entry), record("Gone", crop_entry),
                                      record("other", crop_entry), record("Other ", crop_entry)}
                                     .dump());
    presets.apply_preset("Walk");
    EXPECT_EQ(chain_of(child).size(), 1u);
    EXPECT_EQ(chain_of(later_root), json::array());
    // Still the rectangle set at the start of the test, not the (2, 2, 3, 3) from the records.
    EXPECT_EQ(chain_of(other)[0][2], crop_json(0, 0, 1, 1));

    // A later record for the same object replaces what an earlier one set.
    resources->save("Twice.json", json{record("Screen", crop_entry), record("Screen", nullptr)}.dump());
    // The first record adds a crop and the second, without filters, clears it. Both go to the
    // child, since each lookup starts from the beginning again.
    presets.apply_preset("Twice");
    EXPECT_EQ(chain_of(child), json::array());

    // The walk itself: parents before children, roots in scene order.
    auto found = vosk::collect_scene_template_objects(scene.scene());
    // Holder is absent because it shows no template itself, yet its child is found.
    std::vector<std::string> names;
    for (auto& object : found) names.push_back(object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Screen", "Screen", "Other"}));
    // The names alone cannot tell the two Screen objects apart; the parent proves that the child
    // came first.
    EXPECT_EQ(found[0]->parent().lock(), holder);
}

TEST_F(Presets, BadRecordsEmptyTheirChainAndBadFilesReachTheCaller) {
    auto& a = surface("Screen A");
    auto& b = surface("Screen B");
    // Leaves exactly one crop on both surfaces. Afterwards size 1 means that a chain was not
    // touched and an empty chain means that a record cleared it.
    const auto fill = [&] {
        for (auto* source : {&a, &b}) {
            while (!source->filter_service().filters().empty()) source->filter_service().remove_filter_at(0);
            source->filter_service().add_filter(crop(0, 0, 1, 1));
        }
    };

    fill();
    // A preset that cannot be loaded changes no chain and throws nothing.
    presets.apply_preset("Missing");
    EXPECT_EQ(chain_of(a).size(), 1u);

    fill();
    // The first ID differs from the expected one only in the case of one letter; the second record
    // has no ID at all. Both still name a surface, and that surface's chain is emptied.
    resources->save("Bad.json", R"([{"ID":"Video filters","Name":"Screen A","filters":[]},{"Name":"Screen B"}])");
    ScopedCapture log(utils::app_logger()->name());
    presets.apply_preset("Bad");
    EXPECT_EQ(chain_of(a), json::array());
    EXPECT_EQ(chain_of(b), json::array());
    EXPECT_TRUE(log.contains("Not a Valid Video Filters File", spdlog::level::warn));

    // A filter no plug-in has: the creator's error reaches the caller; earlier records stay applied.
    fill();
    resources->save("Unknown.json",
                    R"([{"ID":"Video Filters","Name":"Screen A"},)"
                    R"({"ID":"Video Filters","Name":"Screen B","filters":[{"flt_name":"Blur","flt_data":{}}]}])");
    // Records are applied one by one: Screen A is already cleared when the unknown filter of
    // Screen B throws, and nothing is rolled back.
    EXPECT_THROW(presets.apply_preset("Unknown"), std::runtime_error);
    EXPECT_EQ(chain_of(a), json::array());

    fill();
    resources->save("Broken.json", "[{\"ID\":");
    // The text is parsed as a whole before any record is applied, so this failure, unlike the
    // previous one, leaves the chain with its one crop.
    EXPECT_THROW(presets.apply_preset("Broken"), json::parse_error);
    EXPECT_EQ(chain_of(a).size(), 1u);

    // Settings the plug-in refuses (a missing key) are its JSON error.
    resources->save("Short.json",
                    R"([{"ID":"Video Filters","Name":"Screen A","filters":[{"flt_name":"Crop Filter","flt_data":{}}]}])");
    EXPECT_THROW(presets.apply_preset("Short"), json::exception);
}

// The first removal succeeds and logs no message; repeating it finds no file and makes the folder
// report an error.
TEST_F(Presets, RemovingDeletesThePresetFileAndReportsWhatCouldNotBeRemoved) {
    surface("Screen A");
    presets.save_preset("Warm");
    presets.save_preset("Cold");
    ScopedCapture log(utils::app_logger()->name());
    presets.remove_preset("Warm");
    EXPECT_EQ(presets.list_presets().names, std::vector<std::string>{"Cold"});
    EXPECT_FALSE(log.contains("R Info Removed"));
    presets.remove_preset("Warm");
    // The text after "R Info Removed" is the message returned by MemoryResources::remove, so the
    // two must be changed together.
    EXPECT_TRUE(log.contains("R Info Removed Error in Removing File Warm.json", spdlog::level::info));
}

}  // namespace
}  // namespace velmar::test

namespace velmar::test {
namespace {

// Resident bytes of this process.
std::uint64_t resident_bytes() { return utils::resident_bytes().value_or(0); }

// Forty tables of 64 MiB would come to 2560 MiB, far above the limit checked at the end, so the
// test does not depend on exact memory figures.
TEST_F(Presets, APresetOfManyChromaKeysCostsNoMemoryToSpeakOf) {
    // Forty "Color Filter" entries on one surface (found by fuzzing): once 64 MiB of table each.
    std::ifstream file(std::string(VELMAR_PRESET_FIXTURES) + "/filter_presets-40-color-filters.json");
    resources->save("Many.json", std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    auto& a = surface("Screen A");
    // Measured after the file is in memory and the surface exists, so only the cost of applying
    // and writing back is counted.
    const std::uint64_t before = resident_bytes();
    presets.apply_preset("Many");
    const auto chain = chain_of(a);
    // Stops here if filters were dropped, since a shorter chain would meet the memory limit
    // without proving anything.
    ASSERT_EQ(chain.size(), 40u);
    EXPECT_EQ(chain[0][0], "Color Filter");
    // std::min keeps the unsigned difference from wrapping to a huge number when memory use has
    // fallen. 32 MiB over forty filters allows about 0.8 MiB for each.
    EXPECT_LT(resident_bytes() - std::min(before, resident_bytes()), 32u << 20);
}

TEST(PresetsFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    // Asking for more than zero keeps the test from passing when the corpus folder yields no
    // input.
    EXPECT_GT(replay_corpus(VELMAR_PRESET_CORPUS, read_filter_preset_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
