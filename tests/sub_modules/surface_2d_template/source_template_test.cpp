// Templates: their players, source attachment and retries, the filter chain on frames, and the
// text block that the workspace keeps.
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "support/capture_sink.hpp"
#include "template_fakes.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

namespace velmar::interf_2D::test {
namespace {

using velmar::test::ScopedCapture;

// Writes the value low byte first whatever the host's byte order, so u32(258) gives the bytes 2,
// 1, 0, 0. The tests build the expected block from these four-byte pieces instead of calling the
// code under test.
std::string u32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// Adds `delta` to the first byte of every picture.
class AddFilter final : public media::IVideoSource::IFilter {
public:
    explicit AddFilter(std::uint8_t delta) : delta_(delta) {}
    // The sum is made as an int and cast back to a byte, so it wraps: 250 with a delta of 10
    // becomes 4. The picture is changed in place, which assumes at least one byte of data.
    void apply(utils::Image* image) override { image->data[0] = static_cast<std::uint8_t>(image->data[0] + delta_); }

private:
    std::uint8_t delta_;
};

class Templates : public ::testing::Test {
protected:
    // Declared before the manager because the manager's maker writes into this log through a
    // captured pointer. Members are destroyed in reverse order, so the log is still there while
    // the manager releases its players.
    PlayerLog players;
    Template2DSourceManager manager{players.maker()};
    ScriptedWrapCreator wraps;
};

TEST_F(Templates, ANewTemplatePlaysTheWhiteFillUnderItsPlayerName) {
    ScopedCapture log(utils::app_logger()->name());
    auto* logo = manager.create_template("Logo");
    EXPECT_TRUE(log.contains("Create Template 2D Source", spdlog::level::info));
    EXPECT_EQ(players.names, (std::vector<std::string>{"Logo Player"}));
    EXPECT_EQ(logo->name(), "Logo");
    // No wrapper was given yet, so the frame checked below comes from the built-in fill: 1920 wide
    // with a first byte of 255.
    EXPECT_EQ(logo->source_wrap(), nullptr);
    EXPECT_EQ(logo->play_state(), PlayState::Playing);
    auto frame = logo->video_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size.width, 1920u);
    EXPECT_EQ(frame->payload->data[0], 255);

    logo->set_play_state(PlayState::Paused);
    EXPECT_EQ(logo->play_state(), PlayState::Paused);
    EXPECT_FALSE(logo->video_frame());  // a paused player hands out nothing
    logo->set_play_state(PlayState::Stopped);
    EXPECT_EQ(logo->play_state(), PlayState::Stopped);
}

TEST_F(Templates, AUsableSourceReplacesThePlayerAndKeepsItsPauseAndTheChainRunsInOrder) {
    auto* logo = manager.create_template("Logo");
    // The pause is set while the fill still plays, so the check after the source change shows that
    // the state moved to the new player.
    logo->set_play_state(PlayState::Paused);
    auto wrap = std::make_unique<ScriptedWrap>();
    auto source = std::make_shared<SolidSource>(utils::ImgSize{8, 4}, 10);
    wrap->current = source;
    logo->set_source_wrap(std::move(wrap));
    // The name appears twice because a source change makes a second player under the same name.
    // The log keeps every name it ever saw, so the live count has to be checked separately.
    EXPECT_EQ(players.names, (std::vector<std::string>{"Logo Player", "Logo Player"}));
    EXPECT_EQ(players.alive(), 1u);  // the first player is gone
    EXPECT_EQ(logo->play_state(), PlayState::Paused);
    EXPECT_EQ(static_cast<Impl2DSourceTemplate*>(logo)->source_state(), Impl2DSourceTemplate::attached);

    // A paused player returns no frame, so the template must play again before the filters can be
    // seen at work.
    logo->set_play_state(PlayState::Playing);
    auto& chain = logo->filter_service();
    chain.add_filter(std::make_unique<AddFilter>(1));
    chain.add_filter(std::make_unique<AddFilter>(100));
    auto frame = logo->video_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size.width, 8u);
    // The source marks its pictures with 10 and the two filters add 1 and 100, which makes 111. A
    // filter left out would give 11 or 110.
    EXPECT_EQ(frame->payload->data[0], 111);
}

// The media tick holds each player it updates, so a replaced player can be released after its
// replacement plays: its last stop must not reach the new source through the placeholder.
TEST_F(Templates, APlayerReleasedAfterItsReplacementLeavesTheNewSourcePlaying) {
    auto* logo = manager.create_template("Logo");
    // This strong reference keeps the fill's player alive past its replacement, since the log
    // itself holds players weakly.
    auto held = players.last();
    auto wrap = std::make_unique<ScriptedWrap>();
    auto source = std::make_shared<SolidSource>(utils::ImgSize{8, 4}, 10);
    wrap->current = source;
    logo->set_source_wrap(std::move(wrap));
    // Without this check the test could pass on a source that never ran, as the state is compared
    // again after the release.
    ASSERT_EQ(source->state(), media::MediaState::running);
    // Drops the last reference, so the old player's destructor runs here and sends `stopped` to
    // the source it was made with. That source is the template's placeholder, which must no longer
    // pass the state on to the new one.
    held.reset();
    EXPECT_EQ(source->state(), media::MediaState::running);
    EXPECT_EQ(logo->play_state(), PlayState::Playing);
}

// A player stops itself at the end of its file; the next source on the slot plays all the same.
TEST_F(Templates, ASourceGivenAfterThePlayerStoppedAtItsEndPlays) {
    auto* board = manager.create_template("Board");
    auto first = std::make_unique<ScriptedWrap>();
    first->current = std::make_shared<SolidSource>(utils::ImgSize{8, 4}, 10);
    board->set_source_wrap(std::move(first));
    // Goes to the player directly and not through set_play_state, so nobody asked the template to
    // stop.
    players.last()->stop();  // what the end of stream does
    ASSERT_EQ(board->play_state(), PlayState::Stopped);

    auto second = std::make_unique<ScriptedWrap>();
    auto next = std::make_shared<SolidSource>(utils::ImgSize{6, 2}, 20);
    second->current = next;
    board->set_source_wrap(std::move(second));
    // A pause set on the template is carried over to the next player, but this stop is not: the
    // new source starts running.
    EXPECT_EQ(board->play_state(), PlayState::Playing);
    EXPECT_EQ(next->state(), media::MediaState::running);
    auto frame = board->video_frame();
    ASSERT_TRUE(frame);
    // The sources are marked 10 and 20, so the value shows which one is on screen.
    EXPECT_EQ(frame->payload->data[0], 20);
}

TEST_F(Templates, AWrapperWithoutSourceShowsAFreshFill) {
    ScopedCapture log(utils::app_logger()->name());
    auto* t = manager.create_template("T");
    // The wrapper's `current` is null here, so there is a wrapper but nothing to attach.
    t->set_source_wrap(std::make_unique<ScriptedWrap>());
    EXPECT_TRUE(log.contains("No Src in SrcWrap Setting Empty Src"));
    EXPECT_TRUE(log.contains("Fill Source Add"));
    // One living player means that the fresh fill took the place of the first fill's player and
    // was not added beside it.
    EXPECT_EQ(players.alive(), 1u);
    EXPECT_EQ(players.last()->source()->video_stream_count(), 1u);
}

TEST_F(Templates, ASourceThatBecomesReadyIsPickedUpOnEveryFifthFrameRequest) {
    auto* t = static_cast<Impl2DSourceTemplate*>(manager.create_template("T"));
    auto wrap = std::make_unique<ScriptedWrap>();
    // The template takes ownership of the wrapper below. This plain pointer lets the test go on
    // changing it and is valid as long as the template keeps that wrapper.
    auto* raw = wrap.get();
    // A source without video stream: attached only once it has one.
    auto late = std::make_shared<SolidSource>(utils::ImgSize{2, 2}, 7, 0);
    raw->current = late;
    t->set_source_wrap(std::move(wrap));
    EXPECT_EQ(t->source_state(), Impl2DSourceTemplate::no_source);
    const auto made_before = players.names.size();

    // Requests 1..3 (the first looks at the wrapper and finds nothing usable).
    for (int i = 0; i < 3; ++i) t->video_frame();
    // The wrapper is looked at on request 1 and again on request 6. A source that arrives after
    // request 3 therefore waits through two more requests.
    raw->current = std::make_shared<SolidSource>(utils::ImgSize{2, 2}, 7);
    // Requests 4 and 5 do not look; request 6 does.
    t->video_frame();
    t->video_frame();
    EXPECT_EQ(players.names.size(), made_before);
    auto frame = t->video_frame();
    EXPECT_EQ(players.names.size(), made_before + 1);
    EXPECT_EQ(t->source_state(), Impl2DSourceTemplate::attached);
    ASSERT_TRUE(frame);
    // The mark is already 7 on request 6 itself, so the source is attached before that request's
    // frame is fetched and no extra fill picture is shown.
    EXPECT_EQ(frame->payload->data[0], 7);
}

TEST_F(Templates, PendingJsonIsHandedToTheWrapperAgainUntilItsSourceComes) {
    auto* t = static_cast<Impl2DSourceTemplate*>(manager.create_template("T"));
    auto wrap = std::make_unique<ScriptedWrap>();
    auto* raw = wrap.get();
    t->set_source_wrap(std::move(wrap));
    // The text reaches the wrapper at once, which is why one load is counted before any frame is
    // requested.
    t->load_source_json("{\"a\":1}");
    EXPECT_EQ(t->source_state(), Impl2DSourceTemplate::loading);
    ASSERT_EQ(raw->loads.size(), 1u);

    t->video_frame();  // request 1: loads again
    EXPECT_EQ(raw->loads.size(), 2u);
    // These are requests 2 to 5. They fall between two looks at the wrapper, so the count stays at
    // 2.
    for (int i = 0; i < 4; ++i) t->video_frame();
    EXPECT_EQ(raw->loads.size(), 2u);
    // The hook runs inside load(), which still returns false afterwards. The template attaches all
    // the same, so what counts is the source the wrapper then holds and not the result of load().
    raw->on_load = [](ScriptedWrap& w) { w.current = std::make_shared<SolidSource>(utils::ImgSize{2, 2}, 3); };
    ScopedCapture log(utils::app_logger()->name());
    auto frame = t->video_frame();  // request 6
    EXPECT_EQ(raw->loads.size(), 3u);
    EXPECT_EQ(raw->loads.back(), "{\"a\":1}");
    EXPECT_TRUE(log.contains("Loading Media Source in 2D Src Temp", spdlog::level::info));
    EXPECT_EQ(t->source_state(), Impl2DSourceTemplate::attached);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->data[0], 3);
    // Requests 7 to 16 would reach the next look, at request 11, if polling went on after the
    // attachment.
    for (int i = 0; i < 10; ++i) t->video_frame();
    EXPECT_EQ(raw->loads.size(), 3u);  // attached: the wrapper is no longer polled
}

TEST_F(Templates, ASourceTheEngineCannotPlayLeavesTheFillPlaying) {
    // The lambda below refers to this copy, so it has to be declared before the manager that calls
    // it and outlive it.
    auto base = players.maker();
    Template2DSourceManager picky([&](const std::string& name, const std::shared_ptr<media::IMediaSource>& source) {
        // The maker is handed the template's holder and not the real source, so the test looks
        // through held(). Two video streams merely mark the source to refuse; the fill has another
        // count and gets its player.
        if (std::dynamic_pointer_cast<impl::HolderSourceTemplate>(source)->held()->video_stream_count() == 2)
            throw std::runtime_error("cannot convert audio");
        return base(name, source);
    });
    auto* t = picky.create_template("T");
    auto wrap = std::make_unique<ScriptedWrap>();
    wrap->current = std::make_shared<SolidSource>(utils::ImgSize{2, 2}, 7, 2);
    ScopedCapture log(utils::app_logger()->name());
    // The maker's exception must end inside this call: it is logged with its text and does not
    // reach the caller.
    t->set_source_wrap(std::move(wrap));
    EXPECT_TRUE(log.contains("Cannot Play Source in Player Sync cannot convert audio", spdlog::level::err));
    auto frame = t->video_frame();
    ASSERT_TRUE(frame);
    // The refused source is 2 wide, so a width of 1920 shows that the fill is playing.
    EXPECT_EQ(frame->payload->meta.size.width, 1920u);
}

TEST_F(Templates, AnEmptyManagerSavesTheVersionLineAndAZeroCount) {
    const auto block = manager.save();
    EXPECT_EQ(block, std::string("version=0.1\n") + u32(0));
    // Loading an empty block over a manager that has a template shows that load() replaces the
    // list and does not append to it.
    manager.create_template("old");
    EXPECT_TRUE(manager.load(wraps, block));
    EXPECT_TRUE(manager.templates().empty());
}

TEST_F(Templates, TheBlockKeepsNamesAndWrapperJsonInOrder) {
    auto* with_source = manager.create_template("Board");
    auto wrap = std::make_unique<ScriptedWrap>();
    // These are 15 characters once the escapes are resolved, the length that the expected block
    // gives for Board's JSON.
    wrap->saved = "{\"version\":\"x\"}";
    with_source->set_source_wrap(std::move(wrap));
    manager.create_template("Bare");
    const auto block = manager.save();
    // Board's record is 5, its name, 1, 15 and the JSON. Bare has no wrapper, so two zeros follow
    // its name and no text.
    EXPECT_EQ(block, std::string("version=0.1\n") + u32(2) + u32(5) + "Board" + u32(1) + u32(15) +
                         "{\"version\":\"x\"}" + u32(4) + "Bare" + u32(0) + u32(0));

    PlayerLog other_players;
    // The second manager writes to its own log, so both managers can live side by side without
    // mixing their players.
    Template2DSourceManager reloaded(other_players.maker());
    ASSERT_TRUE(reloaded.load(wraps, block));
    auto list = reloaded.templates();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name(), "Board");
    EXPECT_EQ(list[1]->name(), "Bare");
    // Every reloaded template gets a new wrapper; only the first is handed its JSON.
    ASSERT_EQ(wraps.made.size(), 2u);
    EXPECT_EQ(wraps.made[0]->loads, (std::vector<std::string>{"{\"version\":\"x\"}"}));
    EXPECT_TRUE(wraps.made[1]->loads.empty());
    // Bare was saved without a wrapper but comes back with an empty one, so it can be given a
    // source later.
    EXPECT_EQ(list[1]->source_wrap(), wraps.made[1]);
    EXPECT_TRUE(list[1]->video_frame());  // the fill picture
}

TEST_F(Templates, BadFirstLinesAndCutBlocksAreRefused) {
    // A whole block of 33 bytes: 12 for the version line, 4 for the count, then 4 + 2 for the
    // name, 4, and 4 + 3 for the text. "{}x" is no valid JSON, yet this block loads below, so the
    // manager passes the text on without judging it.
    const std::string good = std::string("version=0.1\n") + u32(1) + u32(2) + "AB" + u32(1) + u32(3) + "{}x";
    struct Case {
        const char* what;
        std::string block;
        // The size of the list after the refusal. A failed load does not bring back what was there
        // before, and a record read in full before the failure stays.
        std::size_t templates_left;
    };
    // The name cut keeps 12 + 4 + 4 + 1 = 21 bytes, one of the two letters. The block that
    // promises 3 records holds one full record, hence the 1. The huge length is followed by a
    // single byte, so it must be compared with what is left before anything is read.
    const Case cases[] = {
        {"other version", std::string("version=0.2\n") + u32(0), 0},
        {"carriage return", std::string("version=0.1\r\n") + u32(0), 0},
        {"no line feed", "version=0.1", 0},
        {"no count", "version=0.1\n", 0},
        {"cut inside the name", good.substr(0, 12 + 4 + 4 + 1), 0},
        {"cut inside the JSON", good.substr(0, good.size() - 1), 0},
        {"count larger than the records", std::string("version=0.1\n") + u32(3) + u32(1) + "A" + u32(0) + u32(0), 1},
        {"huge name length", std::string("version=0.1\n") + u32(1) + u32(0xFFFFFFFF) + "A", 0},
    };
    for (const auto& c : cases) {
        // Added in every round, so that an expected size of 0 proves that the old list was dropped
        // and not that it was empty anyway.
        manager.create_template("before");
        EXPECT_FALSE(manager.load(wraps, c.block)) << c.what;
        EXPECT_EQ(manager.templates().size(), c.templates_left) << c.what;
    }
    // After all the refusals the same manager still loads a good block, so a failure leaves no
    // state that blocks the next load.
    EXPECT_TRUE(manager.load(wraps, good));
    ASSERT_EQ(manager.templates().size(), 1u);
    EXPECT_EQ(manager.templates()[0]->name(), "AB");
}

TEST_F(Templates, DestroyingTheManagerReleasesEveryPlayer) {
    {
        Template2DSourceManager local(players.maker());
        local.create_template("a");
        local.create_template("b");
        EXPECT_EQ(players.alive(), 2u);
    }
    // The log's weak entries have all expired, so nothing else kept a player alive once the
    // manager was gone.
    EXPECT_EQ(players.alive(), 0u);
}

}  // namespace
}  // namespace velmar::interf_2D::test
