/*
 * Drives the frame buffers and their recorders against a fake pass system that logs what is
 * executed and on which thread passes are created. A pass is created when it is recorded, but runs
 * only when its frame is collected or the buffer is destroyed. Most tests follow one protocol:
 * advance, collect if ready, then record the new frame. A single buffer shows a frame one tick
 * later, a double buffer two and a triple buffer three. The remaining tests cover failed
 * recordings, the one-record-one-submit rule of the recorders and the choice of thread count.
 */
#include "backend/passes/frame_buffer.hpp"
#include "backend/passes/pass_recorders.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/core/texture_types.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmar::backend::frame_renderer {
namespace {

// Passes whose colour target carries the pass's number, and a log of what was executed. A pass
// named "throw" fails to record.
struct FakePasses final : IRenderPassSystem {
    struct Pass final : IRenderPass {
        // The pass keeps a plain pointer to the fake that made it, so the fake must outlive its
        // passes. The fixture does this by holding it in a shared pointer beside the buffers.
        Pass(FakePasses* owner, std::string name, Target target)
            : owner(owner), name(std::move(name)), target_(std::move(target)) {}
        Target target() override { return target_; }
        void execute() override { owner->log("execute " + name); }
        int status() override { return 2; }
        void wait() override { owner->log("wait " + name); }

        FakePasses* owner;
        std::string name;
        Target target_;
    };

    std::shared_ptr<IRenderPass> create_pass(std::string_view name, const RecordFunction&,
                                             const std::shared_ptr<GraphicsPipeline>&, const IRenderPass::Target&,
                                             const IPassBuilder::WriteFlags&) override {
        // Async buffers call this from pool threads, so the counter and thread list are changed
        // under the lock. `log` takes the same non-recursive mutex and must not be called from
        // here.
        std::lock_guard lock(mutex);
        // The thread is noted before the possible throw, so failed recordings are listed as well.
        threads.push_back(std::this_thread::get_id());
        if (name == "throw") throw std::runtime_error("recording failed");
        auto texture = std::make_shared<Texture>();
        texture->id = ++made;
        // The texture carries the pass's name, which lets a test tell from a collected target
        // which pass produced it. The target passed in by the caller is ignored.
        texture->name = std::string(name);
        IRenderPass::Target target;
        target.colors = {texture};
        return std::make_shared<Pass>(this, std::string(name), target);
    }

    void log(const std::string& line) {
        std::lock_guard lock(mutex);
        events.push_back(line);
    }
    // Reading also empties the log, so each call returns just the events since the last one.
    std::vector<std::string> take_events() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }

    std::mutex mutex;
    std::uint32_t made = 0;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
};

FBStyle style(bool async, utils::FrameBufferStyle mode, std::optional<std::uint32_t> threads = std::nullopt) {
    FBStyle s;
    s.async_scheduling = async;
    s.fb_style = mode;
    s.max_threads = threads;
    return s;
}

// The fake looks at nothing but the name, so the remaining arguments can stay empty.
void record(IFrameBuffer& buffer, const std::string& name) { buffer.record(name, {}, nullptr, {}, {}); }

// An empty string means that the target had no colour texture, as when nothing was pending.
std::string collected_name(IFrameBuffer& buffer) {
    const auto target = buffer.collect();
    return target.colors.empty() ? "" : target.colors.front()->name;
}

// One frame of the owner's protocol: read the previous output, then record this frame's passes.
std::string frame(IFrameBuffer& buffer, const std::string& name) {
    // The order matters: `advance` turns to the buffer whose turn it is, its old passes are
    // collected, and only then are new ones recorded into it. The "-" marks a frame with nothing
    // to show yet.
    buffer.advance();
    std::string out = buffer.ready() ? collected_name(buffer) : "-";
    record(buffer, name + " a");
    record(buffer, name + " b");
    return out;
}

struct FrameBufferTest : ::testing::Test {
    std::shared_ptr<FakePasses> passes = std::make_shared<FakePasses>();
    velmar::test::ScopedCapture cap{"backend"};
};

TEST_F(FrameBufferTest, StyleChoosesRecordingAndBuffering) {
    using utils::FrameBufferStyle;
    struct Case {
        bool async;
        FrameBufferStyle mode;
        std::vector<std::string> lines;
        // With no output named, `collect` returns the target of the last pass, hence "1 b" and not
        // "1 a". In the double buffer, frame 1 is recorded in tick 1, passed over in tick 2 and
        // read in tick 3.
        std::vector<std::string> outputs;  // frames 1..4 read
    };
    // Without async scheduling the mode is not followed: Triple still gives a single buffer.
    // Automatic and the value 7 both end in double buffering.
    const std::vector<Case> cases = {
        {false, FrameBufferStyle::Triple, {"Sync Recording", "Scene Single Buffer"}, {"-", "1 b", "2 b", "3 b"}},
        {true, FrameBufferStyle::Double, {"Async Recording", "Scene Double Buffering"}, {"-", "-", "1 b", "2 b"}},
        {true, FrameBufferStyle::Automatic, {"Async Recording", "Scene Double Buffering"}, {"-", "-", "1 b", "2 b"}},
        {true, static_cast<FrameBufferStyle>(7), {"Scene Double Buffering"}, {"-", "-", "1 b", "2 b"}},
        {true, FrameBufferStyle::Triple, {"Async Recording", "Scene Triple Buffering"}, {"-", "-", "-", "1 b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) + (c.async ? 10 : 0));
        cap.sink().clear();
        auto buffer = create_frame_buffer(style(c.async, c.mode), passes);
        for (const auto& line : c.lines) EXPECT_TRUE(cap.contains(line, spdlog::level::info)) << line;
        std::vector<std::string> outputs;
        for (int tick = 1; tick <= 4; ++tick) outputs.push_back(frame(*buffer, std::to_string(tick)));
        EXPECT_EQ(outputs, c.outputs);
    }
}

// Each pass is waited for before the next one is executed, so the log alternates between the two.
// Frame 3 is recorded after the collect and adds no events, because recording alone executes
// nothing.
TEST_F(FrameBufferTest, CollectSubmitsEveryPendingPassInOrder) {
    auto buffer = create_frame_buffer(style(true, utils::FrameBufferStyle::Double), passes);
    EXPECT_FALSE(buffer->ready());
    buffer->advance();  // nothing recorded yet: no step of the warm-up
    frame(*buffer, "1");
    frame(*buffer, "2");
    passes->take_events();
    EXPECT_EQ(frame(*buffer, "3"), "1 b");
    EXPECT_EQ(passes->take_events(), (std::vector<std::string>{"execute 1 a", "wait 1 a", "execute 1 b", "wait 1 b"}));
    // The recordings ran on the camera's pool, not here; tick 3's may still be running.
    const auto threads = [&] {
        std::lock_guard lock(passes->mutex);
        return passes->threads;
    }();
    for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(FrameBufferTest, SingleBufferIsReadyOnceRecordedAndEmptyWithNothingPending) {
    auto buffer = create_frame_buffer(style(false, utils::FrameBufferStyle::Double), passes);
    EXPECT_FALSE(buffer->ready());
    record(*buffer, "x");
    EXPECT_TRUE(buffer->ready());
    EXPECT_EQ(collected_name(*buffer), "x");
    // The first `collect` drained the buffer, so a second one returns an empty target instead of
    // failing. `ready` stays true all the same, so a caller must be prepared for a target without
    // colours.
    const auto empty = buffer->collect();
    EXPECT_TRUE(empty.colors.empty());
    EXPECT_FALSE(empty.depth.has_value());
    EXPECT_TRUE(buffer->ready());
    // The thread list is read without the lock here because a sync buffer records on this very
    // thread.
    for (const auto& id : passes->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(FrameBufferTest, TripleBufferRotatesOnlyAfterTheFirstRecording) {
    auto buffer = create_frame_buffer(style(true, utils::FrameBufferStyle::Triple), passes);
    cap.sink().clear();
    buffer->advance();
    EXPECT_TRUE(cap.sink().lines().empty());
    record(*buffer, "1");
    const std::vector<std::string> rotation = {"R1 -> R2", "R2 -> R3", "R3 -> R1", "R1 -> R2"};
    for (std::size_t i = 0; i < rotation.size(); ++i) {
        // Before each of the first three advances the buffer must not be ready. The fourth pass of
        // the loop is exempt, since the third advance has made it ready.
        EXPECT_FALSE(buffer->ready() && i < 3);
        buffer->advance();
        const auto lines = cap.sink().lines();
        ASSERT_EQ(lines.size(), i + 1);
        EXPECT_EQ(lines.back().message, rotation[i]);
        EXPECT_EQ(lines.back().level, spdlog::level::debug);
        // One recording is enough to start the rotation. The buffer becomes ready at i = 2, when
        // "R3 -> R1" brings back the slot that was recorded first, and the fourth step repeats the
        // first.
        EXPECT_EQ(buffer->ready(), i >= 2);
    }
}

TEST_F(FrameBufferTest, DestructionFinishesPendingPasses) {
    using utils::FrameBufferStyle;
    for (auto [async, mode] : {std::pair{false, FrameBufferStyle::Triple}, std::pair{true, FrameBufferStyle::Double},
                               std::pair{true, FrameBufferStyle::Triple}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        passes->take_events();
        {
            auto buffer = create_frame_buffer(style(async, mode), passes);
            frame(*buffer, "1");
            frame(*buffer, "2");
        }
        // The single buffer already ran frame 1 while recording frame 2, whereas the other two run
        // both frames on destruction. Sorting removes that difference and leaves the rule that
        // every pass is executed and waited for exactly once.
        auto events = passes->take_events();
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, (std::vector<std::string>{"execute 1 a", "execute 1 b", "execute 2 a", "execute 2 b",
                                                    "wait 1 a", "wait 1 b", "wait 2 a", "wait 2 b"}));
    }
    // A triple buffer that never recorded has nothing to finish.
    { auto unused = create_frame_buffer(style(true, FrameBufferStyle::Triple), passes); }
    EXPECT_TRUE(passes->take_events().empty());
}

TEST_F(FrameBufferTest, AFailedRecordingIsRethrownByCollectAndTheOthersStillRun) {
    for (bool async : {false, true}) {
        SCOPED_TRACE(async);
        passes->take_events();
        auto buffer = create_frame_buffer(style(async, utils::FrameBufferStyle::Automatic), passes);
        record(*buffer, "before");
        // An async `record` returns before the failure is known, so the error waits until the
        // frame is collected, two advances later in a double buffer.
        if (async) {
            record(*buffer, "throw");
        } else {
            // Recorded on this thread: the caller of record sees the failure at once.
            EXPECT_THROW(record(*buffer, "throw"), std::runtime_error);
        }
        record(*buffer, "after");
        if (async) {
            buffer->advance();
            buffer->advance();
            try {
                buffer->collect();
                FAIL() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "recording failed");
            }
        } else {
            EXPECT_EQ(collected_name(*buffer), "after");
        }
        // The log is the same in both modes: the pass recorded after the failing one still runs,
        // even though the async `collect` ends by throwing.
        EXPECT_EQ(passes->take_events(),
                  (std::vector<std::string>{"execute before", "wait before", "execute after", "wait after"}));
        // The next frame records and collects as usual.
        frame(*buffer, "next");
        // The double buffer needs two advances before the new frame comes round, the single buffer
        // none beyond the usual one.
        if (async) buffer->advance();
        buffer->advance();
        EXPECT_EQ(collected_name(*buffer), "next b");
    }
}

// A recorder alternates between two states: `record` is accepted only when nothing is pending, and
// `submit_wait` only when something is. Both kinds must refuse a wrong call with the same
// messages.
TEST_F(FrameBufferTest, RecordersAllowOneRecordThenOneSubmit) {
    auto executor = make_pool_executor(1);
    std::vector<std::unique_ptr<IPassRecorder>> recorders;
    recorders.push_back(std::make_unique<SyncRecorder>(passes));
    recorders.push_back(std::make_unique<AsyncRecorder>(passes, executor));
    for (auto& recorder : recorders) {
        try {
            recorder->submit_wait();
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Wrong Waiting State during Submit Wait");
        }
        recorder->record("one", {}, nullptr, {}, {});
        try {
            recorder->record("two", {}, nullptr, {}, {});
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Record Called When Not in Waiting State");
        }
        // The refused second record left the first one untouched, and submitting it makes the
        // recorder usable again.
        EXPECT_EQ(recorder->submit_wait().colors.front()->name, "one");
        recorder->record("three", {}, nullptr, {}, {});
        EXPECT_EQ(recorder->submit_wait().colors.front()->name, "three");
    }
}

TEST(RecorderThreads, CountFollowsHardwareAndConfiguration) {
    const std::vector<unsigned> hardware = {0, 3, 4, 5, 6, 16};
    // Rows: configured absent, 0, 2, 8; columns: the hardware counts above.
    const std::vector<std::pair<std::optional<std::uint32_t>, std::vector<std::uint32_t>>> table = {
        {std::nullopt, {1, 1, 2, 2, 3, 3}},
        {0u, {1, 1, 2, 2, 3, 3}},
        {2u, {1, 2, 2, 2, 2, 2}},
        {8u, {1, 3, 4, 5, 6, 8}},
    };
    velmar::test::ScopedCapture cap("backend");
    for (const auto& [configured, expected] : table) {
        for (std::size_t i = 0; i < hardware.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "configured " << (configured ? int(*configured) : -1) << " hardware "
                                            << hardware[i]);
            cap.sink().clear();
            EXPECT_EQ(recorder_thread_count(configured, hardware[i]), expected[i]);
            // With a configured count the line names that number and leaves out the hardware
            // count; otherwise it gives the chosen number and the hardware count.
            const std::string line = configured && *configured != 0
                                         ? fmt::format("Choosing {} for HW Thread", *configured)
                                         : fmt::format("Choosing {} for HW Thread {}", expected[i], hardware[i]);
            EXPECT_TRUE(cap.contains(line, spdlog::level::info)) << line;
        }
    }
}

// A frame that names its output shows that output, whichever pass came last (a shadow pass
// writes a target of its own) and whether some of its passes failed; a failing pass is logged
// once, not every frame.
TEST_F(FrameBufferTest, AFrameShowsTheOutputItNamesAndOutlivesAFailedPass) {
    using utils::FrameBufferStyle;
    struct Case {
        bool async;
        FrameBufferStyle mode;
        int lag;  // frames between recording and output
    };
    for (const Case& c : {Case{false, FrameBufferStyle::Triple, 1}, Case{true, FrameBufferStyle::Double, 2},
                          Case{true, FrameBufferStyle::Triple, 3}}) {
        SCOPED_TRACE(testing::Message() << "async " << c.async << " mode " << int(c.mode));
        cap.sink().clear();
        auto buffer = create_frame_buffer(style(c.async, c.mode), passes);
        IRenderPass::Target output;
        output.colors = {std::make_shared<Texture>()};
        output.colors[0]->name = "camera colour";
        std::vector<std::string> shown;
        for (int tick = 0; tick < 6; ++tick) {
            buffer->advance();
            if (buffer->ready()) {
                // No try block surrounds this call: once a frame names its output, a failed pass
                // is logged and the output is returned, whereas an unnamed frame rethrows the
                // error.
                const auto target = buffer->collect();
                shown.push_back(target.colors.empty() ? "" : target.colors[0]->name);
            }
            // The output belongs to the frame about to be recorded, so it is set after the older
            // frame has been collected and before the first record.
            buffer->set_frame_output(output);
            record(*buffer, "ambient");
            // The light's recording fails only where it is recorded on the calling thread.
            if (c.async) {
                record(*buffer, "throw");
            } else {
                EXPECT_THROW(record(*buffer, "throw"), std::runtime_error);
            }
            record(*buffer, "shadow");
        }
        // Six ticks less the lag give the number of frames shown: five for the single, four for
        // the double and three for the triple buffer.
        EXPECT_EQ(shown, std::vector<std::string>(6 - c.lag, "camera colour"));
        if (c.async) {
            const auto lines = cap.sink().lines();
            // The failing pass is recorded in all six ticks and collected in several of them, yet
            // its message may appear only once.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const auto& l) {
                                        return l.message == "throw Frame Step Failed: recording failed";
                                    }),
                      1);
        }
    }
}

TEST(RecorderThreads, AThrowingJobNeverHangsTheWait) {
    // A one-thread pool with a configured 0 must still run jobs (0 counts as absent).
    auto passes = std::make_shared<FakePasses>();
    auto buffer = create_frame_buffer(style(true, utils::FrameBufferStyle::Double, 0u), passes);
    record(*buffer, "throw");
    buffer->advance();
    buffer->advance();
    // The error has to reach the caller through the wait itself; a job that threw without
    // reporting back would leave `collect` blocked.
    EXPECT_THROW(buffer->collect(), std::runtime_error);
}

}  // namespace
}  // namespace velmar::backend::frame_renderer
