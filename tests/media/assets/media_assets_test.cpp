// The source and sink tables, the engine's named players and streamers, and the lists the
// workspace restores.
#include "media/assets/media_assets.hpp"
#include "media/assets/streamer_store.hpp"
#include "media/fake_creators.hpp"
#include "media/manager/play_stream_mix.hpp"
#include "support/capture_sink.hpp"
#include "support/state_streamer.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

#include <future>

namespace velmar::test {
namespace {

// Each row starts with config "cfg", so a test that later reads another config knows that update
// replaced the row.
MSourceType entry(std::shared_ptr<IMediaSource> source, std::string name) {
    return MSourceType{std::move(source), std::move(name), "cfg", false, {}};
}

TEST(SourceTable, GroupsByNameAndFindsEntriesByObjectIdentity) {
    SourceTable table;
    auto a = std::make_shared<ScriptedSource>();
    auto b = std::make_shared<ScriptedSource>();
    // The same object goes into two groups and two objects share the name "a", so a lookup that
    // went by name or stopped at one group would show up below.
    table.add("File Source", entry(a, "a"));
    table.add("Camera Source", entry(a, "a in cameras"));
    table.add("File Source", entry(b, "a"));  // same name, other object
    EXPECT_EQ(table.group_names(), (std::vector<std::string>{"Camera Source", "File Source"}));
    // Group names are matched with their case, and an unknown group reads as empty instead of
    // throwing.
    EXPECT_TRUE(table.entries("file source").empty());
    // The first group in name order wins.
    EXPECT_EQ(table.find_by_object(a).name, "a in cameras");
    EXPECT_EQ(table.find_by_object(b).source, b);

    auto replacement = entry(a, "renamed");
    replacement.config = "new";
    // One call replaces the row in both groups, because update looks for the object and not for a
    // name. The row of b keeps its name "a" although it began with the same name as the row next
    // to it.
    table.update(a, replacement);
    EXPECT_EQ(table.entries("File Source")[0].name, "renamed");
    EXPECT_EQ(table.entries("Camera Source")[0].config, "new");
    EXPECT_EQ(table.entries("File Source")[1].name, "a");

    table.remove(a);
    EXPECT_TRUE(table.entries("Camera Source").empty());
    ASSERT_EQ(table.entries("File Source").size(), 1u);
    EXPECT_EQ(table.entries("File Source")[0].source, b);
    EXPECT_EQ(table.group_names().size(), 2u);  // emptied groups stay
    // Only the lookup treats a missing object as an error. The remove and update calls below do
    // nothing when no row holds the object.
    EXPECT_THROW(table.find_by_object(a), std::runtime_error);
    table.remove(a);  // nothing held: nothing changes
    table.update(a, replacement);
    EXPECT_EQ(table.entries("File Source").size(), 1u);
}

TEST(SourceTable, TakesAddsFromOtherThreadsWhileListed) {
    SourceTable table;
    // The rows are added while the main thread keeps listing the same group, so add and entries
    // must be able to run at the same time. The loop below ends only when all 500 rows are
    // visible, and a lost add would keep it spinning.
    auto writer = std::async(std::launch::async, [&] {
        for (int i = 0; i < 500; ++i) table.add("g", entry(std::make_shared<ScriptedSource>(), std::to_string(i)));
    });
    std::size_t seen = 0;
    while (seen < 500) seen = table.entries("g").size();
    // Waits for the writer and rethrows here whatever it threw.
    writer.get();
    // A single writer adds in order, so the last row must be the last number, 499.
    EXPECT_EQ(table.entries("g").back().name, "499");
}

// Keeps the names it was last given, as the engine synchronises it.
class RecordingMix final : public IPlayStreamMix {
public:
    std::shared_ptr<IMediaPlayer> add_player(std::string_view name, std::shared_ptr<IMediaPlayer> player) override {
        // Only the address is kept, not a share of the player. An owning pointer here would keep
        // players alive after their last handle is gone and spoil the lifetime checks.
        players.emplace_back(name, player.get());
        return player;
    }
    std::shared_ptr<IMediaStreamer> add_streamer(std::string_view name, std::shared_ptr<IMediaStreamer> s) override {
        streamers.emplace_back(name, s.get());
        return s;
    }
    // Removal does nothing on purpose of the double: the lists shrink only through reset. The
    // counts in the tests therefore hold only when the engine clears the mix and adds the live
    // players and streamers again.
    void remove_player(const std::shared_ptr<IMediaPlayer>&) override {}
    void remove_streamer(const std::shared_ptr<IMediaStreamer>&) override {}
    void reset() override {
        players.clear();
        streamers.clear();
        ++resets;
    }
    bool playback_enabled() const override { return playback; }
    void set_playback_enabled(bool on) override { playback = on; }

    std::vector<std::pair<std::string, const IMediaPlayer*>> players;
    std::vector<std::pair<std::string, const IMediaStreamer*>> streamers;
    int resets = 0;
    bool playback = true;
};

class MediaEngineTest : public ::testing::Test {
protected:
    // Points into the mix that the engine owns, so it is valid only as long as the engine keeps
    // that mix. It must stay declared before engine: members are initialised in order, and a later
    // nullptr initialiser would wipe out an address stored while the engine is being built.
    RecordingMix* mix = nullptr;
    MediaEngine engine{[this](media::MediaManager*) {
        auto m = std::make_unique<RecordingMix>();
        // The address has to be read before the unique_ptr is returned, since ownership leaves
        // this lambda with it.
        mix = m.get();
        return m;
    }};
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
};

TEST_F(MediaEngineTest, TheMixHoldsExactlyTheLivePlayersUnderTheirNames) {
    auto first = engine.create_player("same", source);
    // Names are not keys: a second player called "same" joins the first instead of replacing it.
    auto second = engine.create_player("same", std::make_shared<ScriptedSource>());
    EXPECT_EQ(first->name(), "same");
    EXPECT_EQ(first->media(), source);
    EXPECT_EQ(first->shared().get(), first->get());
    ASSERT_EQ(mix->players.size(), 2u);

    auto copy = first;
    first.reset();
    EXPECT_EQ(mix->players.size(), 2u);  // a copy keeps it in the engine
    // Both players have the same name, so only the address can tell which one is left after the
    // other goes.
    const IMediaPlayer* second_player = second->get();
    copy.reset();
    ASSERT_EQ(mix->players.size(), 1u);
    EXPECT_EQ(mix->players[0], (std::pair<std::string, const IMediaPlayer*>{"same", second_player}));

    auto sink = std::make_shared<RecordingSink>(1, 0);
    auto streamer = engine.create_streamer("rec", sink);
    EXPECT_EQ(streamer->media(), sink);
    ASSERT_EQ(mix->streamers.size(), 1u);
    EXPECT_EQ(mix->streamers[0].first, "rec");
    // Adding a streamer must not list the remaining player a second time or lose it.
    EXPECT_EQ(mix->players.size(), 1u);
    // No copy of this handle exists, so one reset is enough to take the streamer out.
    streamer.reset();
    EXPECT_TRUE(mix->streamers.empty());
    second.reset();
    EXPECT_TRUE(mix->players.empty());
}

TEST_F(MediaEngineTest, AudioPlaybackSwitchReachesTheMix) {
    // The recording mix starts with playback on, so the false read below can only come from this
    // call.
    engine.set_audio_playback(false);
    EXPECT_FALSE(mix->playback);
    EXPECT_FALSE(engine.get_audio_playback());
}

TEST(MediaEngine, OverTheRealMixPlaysAFileSourcesPlayer) {
    MediaEngine engine;  // the test environment's dummy audio driver
    auto source = std::make_shared<ScriptedSource>();
    source->video.push_back(std::make_shared<ScriptedVideoStream>(std::vector<std::uint64_t>{0}, utils::ImgSize{2, 2}, true));
    auto player = engine.create_player("p", source);
    player->get()->play();
    EXPECT_TRUE(player->get()->is_playing());
    // Nothing has set the switch in this test, so this reads its default.
    EXPECT_TRUE(engine.get_audio_playback());
    player.reset();
}

TEST(PlayerList, TakesOnlyPlayersOverSourcesInTheTable) {
    MediaAssets assets;
    auto held = std::make_shared<ScriptedSource>();
    assets.sources.add("g", entry(held, "held"));
    auto in_table = assets.engine.create_player("held", held);
    auto outside = assets.engine.create_player("outside", std::make_shared<ScriptedSource>());
    // Creating players in the engine does not list them; a player appears only after players.add
    // accepts it.
    EXPECT_TRUE(assets.list_players().empty());
    EXPECT_TRUE(assets.players.add({in_table, "held", true}));
    // This player is as alive as the other one, but its source is in no group of the table, so add
    // refuses it and returns false.
    EXPECT_FALSE(assets.players.add({outside, "outside", false}));
    const auto listed = assets.list_players();
    ASSERT_EQ(listed.size(), 1u);
    // The list hands out weak references, so it does not keep a player alive and a reader has to
    // lock each entry.
    EXPECT_EQ(listed[0].lock(), in_table);
}

TEST(IMediaObjCreatorWrap, FilesACreatedSourceUnderItsCreatorBeforeTheCallback) {
    SourceCreators creators;
    creators.push_back(std::make_unique<FakeSourceCreator>("Fakes"));
    SourceTable table;
    IMediaObjCreatorWrap wrap(creators, table);
    // The wrap gives out plain pointers to the creators held in the vector, so the vector must
    // outlive the wrap.
    ASSERT_EQ(wrap.source_creators(), (std::vector<SourceCreator*>{creators[0].get()}));
    auto query = std::make_shared<ScriptedQuery>();
    query->files.push_back("clip");
    std::promise<std::size_t> in_table;
    // The callback itself counts the rows, so 1 proves that the source was filed before the
    // callback ran. A failed creation gives 99, which no real count here could be.
    wrap.create_source_async(wrap.source_creators()[0], query,
                             [&](SourceResult&& r) { in_table.set_value(r.value ? table.entries("Fakes").size() : 99); });
    // Taking the future after the start is fine: a value set earlier waits in the promise's shared
    // state.
    auto future = in_table.get_future();
    // The limit turns a callback that never comes into a failed test instead of a hang.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(future.get(), 1u);
    EXPECT_EQ(table.entries("Fakes")[0].name, "clip");
}

TEST(IMediaObjCreatorWrap, CreatorOfIsTheFirstRegisteredCreatorWhoseGroupHoldsTheObject) {
    SourceCreators creators;
    creators.push_back(std::make_unique<FakeSourceCreator>("Zed"));
    creators.push_back(std::make_unique<FakeSourceCreator>("Abe"));
    SourceTable table;
    const IMediaObjCreatorWrap wrap(creators, table);
    auto shared = std::make_shared<ScriptedSource>();
    auto only_abe = std::make_shared<ScriptedSource>();
    // "Abe" is filled first and also sorts first, yet "Zed" must win for the shared object,
    // because the creators are searched in the order they were registered.
    table.add("Abe", entry(shared, "s"));
    table.add("Zed", entry(shared, "s"));
    table.add("Abe", entry(only_abe, "a"));
    EXPECT_EQ(&wrap.creator_of(shared), creators[0].get());
    EXPECT_EQ(&wrap.creator_of(only_abe), creators[1].get());

    ScopedCapture log(utils::app_logger()->name());
    table.add("Orphans", entry(std::make_shared<ScriptedSource>(), "o"));
    // Three ways to have no creator: an object in no group, an object in a group that no creator
    // is named after, and a null pointer. Each one throws and logs one line, which gives the three
    // lines counted below.
    for (const auto& unknown : {std::shared_ptr<IMediaSource>(std::make_shared<ScriptedSource>()),
                                table.entries("Orphans")[0].source, std::shared_ptr<IMediaSource>()})
        EXPECT_THROW(wrap.creator_of(unknown), std::runtime_error);
    EXPECT_EQ(log.sink().lines().size(), 3u);
    EXPECT_TRUE(log.sink().contains("Cannot Find Src Creator for Obj", spdlog::level::critical));
}

TEST(StreamerStore, KeepsStreamersUntilRemovedAndTakesOnlyTheRemovedOnesSinkOutOfTheTable) {
    MediaAssets media;
    std::vector<std::shared_ptr<IMediaSink>> sinks;
    assets::StreamerStore2 store(media);
    std::vector<std::shared_ptr<IMediaStreamer>> made;
    for (const char* name : {"a", "b", "c"}) {
        sinks.push_back(std::make_shared<RecordingSink>(1, 0));
        media.sinks.add("Fake Sink", MSinkType{sinks.back(), name, "ok", {}});
        made.push_back(store.create_streamer(name, sinks.back()));
    }
    // A weak reference watches the streamer without keeping it alive. It can expire only when the
    // store, the engine and the test's own handle have all let go.
    std::weak_ptr<IMediaStreamer> middle = made[1];
    store.remove_streamer_and_sink(made[1]);
    store.remove_streamer_and_sink(std::make_shared<StateStreamer>());  // not kept: no change
    made[1].reset();
    EXPECT_TRUE(middle.expired());  // the engine let it go with the store's handle
    auto kept = store.streamers();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "a");
    EXPECT_EQ(kept[0].streamer, made[0]);
    // The store's row refers to its sink weakly; the lock succeeds here because the sinks vector
    // still holds it.
    EXPECT_EQ(kept[0].sink.lock(), sinks[0]);
    EXPECT_EQ(kept[1].name, "c");
    const auto left = media.sinks.entries("Fake Sink");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].sink, sinks[0]);
    EXPECT_EQ(left[1].sink, sinks[2]);

    // The plain removal leaves the sink's row in the table, unlike remove_streamer_and_sink above.
    store.remove_streamer(made[0]);
    ASSERT_EQ(store.streamers().size(), 1u);
    EXPECT_EQ(media.sinks.entries("Fake Sink").size(), 2u);  // only the streamer went
}

}  // namespace
}  // namespace velmar::test
