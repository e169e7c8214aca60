// The "media_assets" folder: what a save writes, what a load makes again, and how bad files end.
#include "media/assets/media_assets_files.hpp"
#include "media/fake_creators.hpp"
#include "media/fuzz/assets_harness.hpp"
#include "support/fuzz_corpus.hpp"
#include "support/temp_dir.hpp"
#include "utils/files/file_io.hpp"
#include "utils/files/read_failure.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test its own temporary folder, a set of tables with one fake source creator and one
// fake sink creator, and a list of the errors its loads report. Tests either fill the tables and
// save them, or write the JSON files by hand and load those.
class MediaAssetsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved groups name their creator by text, so the creators have to be in place before a
        // load; a group whose creator is not found is skipped.
        assets.source_creators.push_back(std::make_unique<FakeSourceCreator>());
        assets.sink_creators.push_back(std::make_unique<FakeSinkCreator>());
    }
    fs::path file(const char* name) const { return dir / "media_assets" / name; }
    // Makes the folder as well, so that a test can put down a single table without a save before
    // it.
    void write(const char* name, const std::string& text) {
        fs::create_directories(dir / "media_assets");
        utils::write_file(file(name), text);
    }
    json read(const char* name) const { return json::parse(utils::read_file(file(name).c_str())); }
    // Goes through the creator as a load would, then files the record under the group name "Fake
    // Source". The result is dereferenced at once, so the config must be one the fake creator
    // accepts, which the "ok-" prefix ensures.
    MSourceType add_source(const std::string& name, PropertyMap properties = {}) {
        auto made = assets.source_creators[0]->create("ok-" + name, name, properties);
        auto record = std::get<0>(*made.value);
        assets.sources.add("Fake Source", record);
        return record;
    }
    // Errors pile up over all loads of one test, since nothing clears the list between them.
    bool load() {
        return load_media_assets(assets, dir.path(), [this](std::string_view e) { errors.emplace_back(e); });
    }

    TempDir dir;
    std::unique_ptr<MediaAssets> assets_ptr = std::make_unique<MediaAssets>();
    // Bound to the object assets_ptr holds at construction, so it must be declared after that
    // pointer and must not be used once a test has reset it.
    MediaAssets& assets = *assets_ptr;
    std::vector<std::string> errors;
};

TEST_F(MediaAssetsFiles, SavingEmptyTablesWritesThemSoDeletedEntriesStayDeleted) {
    auto one = add_source("one");
    ASSERT_TRUE(assets.players.add({assets.engine.create_player("one", one.source), "one", true}));
    save_media_assets(assets, dir.path());
    EXPECT_EQ(read("players.json")["players"].size(), 1u);
    assets.players.clear();
    assets.sources.remove(one.source);
    // This save has to overwrite files that already hold entries. If empty tables were skipped,
    // players.json would keep its one player and the load below would bring it back.
    save_media_assets(assets, dir.path());
    for (const auto& [name, list] : {std::pair{"sources.json", "source_group"}, std::pair{"players.json", "players"},
                                     std::pair{"sinks.json", "source_group"}, std::pair{"streamers.json", "streamers"}})
        EXPECT_EQ(read(name), (json{{list, json::array()}})) << name;
    // A table file with an empty list is still a usable one, so the answer is true although
    // nothing is loaded.
    EXPECT_TRUE(load());
    EXPECT_TRUE(assets.sources.entries("Fake Source").empty());
    EXPECT_TRUE(assets.list_players().empty());
}

TEST_F(MediaAssetsFiles, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    add_source("one");
    save_media_assets(assets, dir.path());
    const std::string before = utils::read_file(file("sources.json").c_str());
    add_source("two");
    // Where the new text would go first is taken: the write cannot happen.
    fs::create_directories(dir / "media_assets" / "sources.json.tmp");
    EXPECT_THROW(save_media_assets(assets, dir.path()), std::runtime_error);
    EXPECT_EQ(utils::read_file(file("sources.json").c_str()), before);
    // With the obstacle gone the same save succeeds and holds both sources, so the failed attempt
    // cost nothing in memory. The loop then checks that no temporary file of any table stays
    // behind.
    fs::remove(dir / "media_assets" / "sources.json.tmp");
    save_media_assets(assets, dir.path());
    EXPECT_EQ(read("sources.json")["source_group"][0]["srcs"].size(), 2u);
    for (const auto& entry : fs::directory_iterator(dir / "media_assets"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(MediaAssetsFiles, WritesSortedPrettyJsonAndSkipsEmptiedGroups) {
    add_source("a", {{"File", property::FilePath{fs::path("C:\\clips\\a.mp4")}}, });
    auto gone = add_source("b");
    // The same source now stands in two groups, and a single remove by handle takes it out of
    // both. "Other" is left with no entries and must not appear in the file.
    assets.sources.add("Other", gone);
    assets.sources.remove(gone.source);
    save_media_assets(assets, dir.path());
    const std::string text = utils::read_file(file("sources.json").c_str());
    // Properties are JSON text stored as a string inside JSON, so they are escaped twice: the one
    // backslash after "C:" becomes two in the inner text and four in the file, which this literal
    // spells with eight.
    EXPECT_EQ(text,
              "{\n"
              "    \"source_group\": [\n"
              "        {\n"
              "            \"src_creator\": \"Fake Source\",\n"
              "            \"srcs\": [\n"
              "                {\n"
              "                    \"config\": \"ok-a\",\n"
              "                    \"name\": \"a\",\n"
              "                    \"properties\": \"{\\\"properties\\\":[{\\\"key\\\":\\\"File\\\",\\\"type\\\":\\\"FilePath\\\",\\\"value\\\":\\\"C:\\\\\\\\clips\\\\\\\\a.mp4\\\"}]}\"\n"
              "                }\n"
              "            ]\n"
              "        }\n"
              "    ]\n"
              "}\n");
    EXPECT_EQ(read("players.json"), (json{{"players", json::array()}}));
}

TEST_F(MediaAssetsFiles, PropertiesTextRoundTripsAndRefusesMalformedValues) {
    // An empty map is written as null, not as an empty list, and null must read back as an empty
    // map rather than as a failure.
    EXPECT_EQ(properties_to_text({}), R"({"properties":null})");
    EXPECT_EQ(properties_from_text(R"({"properties":null})")->size(), 0u);
    const PropertyMap map{{"t", property::Text{"x"}}, {"u", property::URL{}}, {"f", property::FilePath{fs::path("/a/b c")}}};
    const auto back = properties_from_text(properties_to_text(map));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<property::Text>(back->at("t")).value, "x");
    // A URL without a value stays without one; it must not come back as an empty text.
    EXPECT_FALSE(std::get<property::URL>(back->at("u")).value);
    EXPECT_EQ(std::get<property::FilePath>(back->at("f")).value, fs::path("/a/b c"));

    struct Case {
        const char* text;
        std::optional<std::size_t> size;  // nothing: no map at all
    };
    // An unknown type drops only its own entry, and a Text without a value is kept, so the first
    // case gives 1. A value that is not a string, or an entry without a type, refuses the whole
    // map. Missing or null properties are no error and give an empty map.
    for (const Case& c : {
             Case{R"({"properties":[{"key":"a","type":"Colour","value":"red"},{"key":"b","type":"Text"}]})", 1},
             Case{R"({"properties":[{"key":"a","type":"Text","value":"1"},{"key":"a","type":"URL","value":"2"}]})", 1},
             Case{R"({"properties":[{"key":"a","type":"Text","value":3}]})", std::nullopt},
             Case{R"({"properties":[{"key":"a"}]})", std::nullopt},
             Case{R"([1,2])", std::nullopt},
             Case{R"(not json)", std::nullopt},
             Case{R"(null)", 0},
             Case{R"({})", 0},
         }) {
        const auto got = properties_from_text(c.text);
        EXPECT_EQ(got.has_value(), c.size.has_value()) << c.text;
        // The check above does not stop the test when it fails, so both optionals are tested
        // before they are dereferenced.
        if (got && c.size) {
            EXPECT_EQ(got->size(), *c.size) << c.text;
        }
    }
    // For a repeated key the later entry wins with its type as well as its value: Text "1"
    // followed by URL "2" leaves a URL. Had the Text stayed, std::get would throw.
    EXPECT_EQ(std::get<property::URL>(properties_from_text(
                  R"({"properties":[{"key":"a","type":"Text","value":"1"},{"key":"a","type":"URL","value":"2"}]})")
                  ->at("a"))
                  .value,
              "2");
}

TEST_F(MediaAssetsFiles, SaveAndLoadRestoreSourcesPlayersSinksAndStreamers) {
    auto one = add_source("one", {{"Name", property::Text{"x"}}});
    add_source("two");
    auto player = assets.engine.create_player("one", one.source);
    ASSERT_TRUE(assets.players.add({player, "one", true}));
    auto s1 = std::get<0>(*assets.sink_creators[0]->create("ok-s1", "s1", {}).value);
    auto s2 = std::get<0>(*assets.sink_creators[0]->create("ok-s2", "s2", {}).value);
    assets.sinks.add("Fake Sink", s1);
    assets.sinks.add("Fake Sink", s2);
    assets.streamers.add({assets.engine.create_streamer("s1", s1.sink), "s1"});
    assets.streamers.add({assets.engine.create_streamer("s2", s2.sink), "s2"});
    save_media_assets(assets, dir.path());
    EXPECT_EQ(read("streamers.json")["streamers"].size(), 2u);
    EXPECT_EQ(read("streamers.json")["streamers"][1]["sink_name"], "s2");

    // Players, streamers and the local player handle are let go before the engine that made them.
    // From the reset on, the fixture's assets reference is dangling, so the rest of the test works
    // on its own tables.
    assets.players.clear();
    assets.streamers.clear();
    player.reset();
    assets_ptr.reset();  // one playback device at a time
    MediaAssets loaded;
    loaded.source_creators.push_back(std::make_unique<FakeSourceCreator>());
    loaded.sink_creators.push_back(std::make_unique<FakeSinkCreator>());
    ASSERT_TRUE(load_media_assets(loaded, dir.path(), {}));
    const auto sources = loaded.sources.entries("Fake Source");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].config, "ok-one");
    EXPECT_EQ(std::get<property::Text>(sources[0].properties.at("Name")).value, "x");
    const auto players = loaded.list_players();
    ASSERT_EQ(players.size(), 1u);
    // Files link players to sources by name. Comparing handles shows that the player was joined to
    // the very source object just loaded, not to a second one made from the same config.
    EXPECT_EQ(players[0].lock()->media(), sources[0].source);
    EXPECT_TRUE(loaded.players.records()[0].flag);
    ASSERT_EQ(loaded.streamers.records().size(), 2u);
    // The second streamer must find the second sink, which a lookup that took the first entry of
    // the group would get wrong.
    EXPECT_EQ(loaded.streamers.records()[1].handle->media(), loaded.sinks.entries("Fake Sink")[1].sink);
}

TEST_F(MediaAssetsFiles, LoadSkipsWhatItCannotPlaceAndReportsCreatorFailures) {
    write("sources.json", R"({"source_group":[
        {"src_creator":"Nobody","srcs":[{"config":"ok","name":"lost"}]},
        {"src_creator":"Fake Source"},
        {"src_creator":"Fake Source","srcs":[
            {"config":"ok1","name":"one","properties":"{\"properties\":[{\"key\":\"n\",\"type\":\"Text\",\"value\":5}]}"},
            {"config":"broken","name":"two"},
            {"config":"ok3","name":"three"}]}]})");
    write("players.json", R"({"players":[
        {"Creator":"Fake Source","player_name":"renamed","source_name":"three"},
        {"Creator":"Fake Source","player_name":"x","source_name":"missing"},
        {"Creator":"Nobody","player_name":"x","source_name":"lost"}]})");
    // Of the three listed sources "one" and "three" load. The unknown creator, the group without a
    // list and the players whose source is not found are passed over without a report; only the
    // creator's refusal of "broken" reaches the error list.
    EXPECT_TRUE(load());
    EXPECT_TRUE(assets.sources.entries("Nobody").empty());
    const auto entries = assets.sources.entries("Fake Source");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].properties.empty());  // unreadable properties: none at all
    EXPECT_EQ(errors, (std::vector<std::string>{"bad broken"}));
    ASSERT_EQ(assets.list_players().size(), 1u);
    // A loaded player takes the name of its source; the stored "renamed" is not used.
    EXPECT_EQ(assets.list_players()[0].lock()->name(), "three");
    save_media_assets(assets, dir.path());
    EXPECT_EQ(read("players.json")["players"].size(), 1u);
}

// False comes about in two ways here: neither sources.json nor sinks.json exists, or both exist
// and neither holds a group list. One missing file is enough to keep the answer true, even when
// the other is unusable.
TEST_F(MediaAssetsFiles, WhichHalvesLoadDecidesTheAnswer) {
    EXPECT_FALSE(load());  // no folder at all
    write("players.json", R"({"players":[]})");
    EXPECT_FALSE(load());  // a players file alone is not read
    write("sinks.json", R"({"source_group":[{"src_creator":"Fake Sink","srcs":[{"config":"ok","name":"k"}]}]})");
    write("streamers.json", R"({"streamers":[{"Creator":"Fake Sink","sink_name":"k","streamer_name":"k"}]})");
    EXPECT_TRUE(load());
    EXPECT_EQ(assets.streamers.records().size(), 1u);
    write("sources.json", R"({"no_groups":[]})");
    write("sinks.json", R"([])");
    EXPECT_FALSE(load());  // both table files there, neither usable
    fs::remove(file("sinks.json"));
    EXPECT_TRUE(load());  // a missing table file leaves its half standing
    write("sources.json", "null");
    EXPECT_TRUE(load());  // present, but read like a missing file
}

TEST_F(MediaAssetsFiles, AnEntryThatCannotBeMadeIsReportedAndTheOthersStillLoad) {
    // Three entries fail in different ways: the creator throws, the config has the wrong type, the
    // config is absent. Each failure must stay with its own entry, so "after", the last in the
    // list, still loads and the player that refers to it can be made.
    write("sources.json", R"({"source_group":[{"src_creator":"Fake Source","srcs":[
        {"config":"ok1","name":"first"},
        {"config":"throw","name":"opens badly"},
        {"config":7,"name":"damaged"},
        {"name":"no config"},
        {"config":"ok2","name":"after"}]}]})");
    write("players.json", R"({"players":[{"Creator":"Fake Source","player_name":"after","source_name":"after"}]})");
    EXPECT_TRUE(load());
    const auto entries = assets.sources.entries("Fake Source");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "after");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Cannot Load Media opens badly: creator threw");
    EXPECT_NE(errors[1].find("Cannot Load Media damaged: "), std::string::npos);
    // The text after the prefix comes from the JSON library, so only the part that names the type
    // mismatch is compared.
    EXPECT_NE(errors[1].find("type must be string, but is number"), std::string::npos);
    EXPECT_NE(errors[2].find("Cannot Load Media no config: "), std::string::npos);
    EXPECT_EQ(assets.list_players().size(), 1u);
}

TEST_F(MediaAssetsFiles, AFileThatIsNoJsonEndsTheLoadBeforeAnythingChanges) {
    // Something must be in the tables beforehand, since survival of this source and its player is
    // what shows that a failed load changed nothing.
    auto kept = add_source("kept");
    ASSERT_TRUE(assets.players.add({assets.engine.create_player("kept", kept.source), "kept", true}));
    for (const auto& [name, text] : {std::pair{"sources.json", std::string("{ not json")},
                                     std::pair{"players.json", std::string("[")},
                                     std::pair{"streamers.json", std::string("{\"streamers\":")},
                                     // A table file is small; a huge one is refused before it is parsed.
                                     std::pair{"sinks.json", std::string(17u << 20, ' ')}}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir / "media_assets");
        // Starts each round with one good table, as a players file is not read without one. Its
        // empty list also makes the check sharper: had the load replaced the sources before it met
        // the damaged file, "kept" would be gone. In the first round the next write overwrites it.
        write("sources.json", R"({"source_group":[]})");
        write(name, text);
        try {
            load();
            FAIL() << "a damaged file was read";
        } catch (const utils::FileReadError& e) {
            // The message must name the damaged file by its path inside the workspace, in quotes.
            EXPECT_NE(std::string(e.what()).find(std::string("\"media_assets/") + name + "\""), std::string::npos)
                << e.what();
        }
        ASSERT_EQ(assets.sources.entries("Fake Source").size(), 1u);
        EXPECT_EQ(assets.list_players().size(), 1u);
    }
}

// A load gives the opened workspace's media alone: what the previous one had is gone, its players
// stopped, also when the new one holds no media at all; opening the same one again adds nothing.
TEST_F(MediaAssetsFiles, ALoadReplacesTheTablesAndStopsThePreviousPlayers) {
    auto old = add_source("old");
    ASSERT_TRUE(assets.players.add({assets.engine.create_player("old", old.source), "old", true}));
    std::weak_ptr<media::IMediaSource> old_source = old.source;
    // Drops the test's own reference, so that only the tables and the player keep the source alive
    // and the weak pointer can tell when both have let go.
    old = {};
    write("sources.json", R"({"source_group":[{"src_creator":"Fake Source","srcs":[{"config":"ok-a","name":"a"}]}]})");
    write("players.json", R"({"players":[{"Creator":"Fake Source","player_name":"a","source_name":"a"}]})");
    // The second round loads the same folder over its own result; a load that appended would give
    // two entries.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(load());
        const auto entries = assets.sources.entries("Fake Source");
        ASSERT_EQ(entries.size(), 1u) << "round " << round;
        EXPECT_EQ(entries[0].name, "a");
        ASSERT_EQ(assets.list_players().size(), 1u);
        EXPECT_EQ(assets.list_players()[0].lock()->media(), entries[0].source);
    }
    EXPECT_TRUE(old_source.expired());

    std::weak_ptr<media::IMediaSource> a_source = assets.sources.entries("Fake Source")[0].source;
    fs::remove_all(dir / "media_assets");
    // A missing folder answers false yet still empties the tables, unlike a file that is no JSON,
    // which throws and leaves them as they were.
    EXPECT_FALSE(load());
    EXPECT_TRUE(assets.sources.group_names().empty());
    EXPECT_TRUE(assets.list_players().empty());
    EXPECT_TRUE(a_source.expired());
    save_media_assets(assets, dir.path());
    EXPECT_EQ(read("sources.json"), (json{{"source_group", json::array()}}));
}

TEST_F(MediaAssetsFiles, ADamagedItemOfAnyKindIsReportedAndTheRestLoads) {
    write("sources.json", R"({"source_group":[
        {"srcs":[{"config":"ok-x","name":"x"}]},
        {"src_creator":7},
        {"src_creator":"Fake Source","srcs":[{"config":"ok-a","name":"a"},{"name":5}]}]})");
    write("players.json", R"({"players":[
        {"Creator":"Fake Source","player_name":"bad"},
        {"Creator":"Fake Source","player_name":"a","source_name":"a"}]})");
    write("sinks.json", R"({"source_group":[
        {"srcs":[]},
        {"src_creator":"Fake Sink","srcs":[{"config":"ok-k","name":"k"}]}]})");
    write("streamers.json", R"({"streamers":[
        {"Creator":"Fake Sink","sink_name":3,"streamer_name":"broken"},
        {"Creator":"Fake Sink","sink_name":"k","streamer_name":"k"}]})");
    EXPECT_TRUE(load());
    ASSERT_EQ(assets.sources.entries("Fake Source").size(), 1u);
    EXPECT_EQ(assets.list_players().size(), 1u);
    EXPECT_EQ(assets.sinks.entries("Fake Sink").size(), 1u);
    EXPECT_EQ(assets.streamers.records().size(), 1u);
    // Reports come in the order sources, players, sinks, streamers: three, one, one and one. The
    // size is asserted first because the loop below indexes the list of six prefixes by it.
    ASSERT_EQ(errors.size(), 6u);
    // Group numbers count from 0 within each file, so "Group 0" appears for sources and again for
    // sinks. An item whose name is not a string is reported as "?".
    const char* starts[] = {"Cannot Load Media Group 0: ", "Cannot Load Media Group 1: ", "Cannot Load Media ?: ",
                            "Cannot Load Media bad: ",     "Cannot Load Media Group 0: ", "Cannot Load Media broken: "};
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].rfind(starts[i], 0), 0u) << errors[i];
}

// The fuzz corpus, seeded from tables a save writes, replayed through the readers.
TEST(MediaAssetsFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    // The result must be above zero, so a replay that found no input cannot pass unnoticed.
    EXPECT_GT(replay_corpus(VELMAR_MEDIA_ASSETS_CORPUS, read_media_assets_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
