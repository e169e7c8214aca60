#include "engine/loop/engine_controller.hpp"
#include "recording_systems.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;
using velmar::engine::EngineControllerImpl;
using velmar::test::FakeRenderSystem;
using velmar::test::Journal;
using velmar::test::RecordingPollSystem;
using velmar::test::RecordingSystem;
using clock_type = std::chrono::steady_clock;

namespace {

template <class T, class... Args>
void add_system(EngineControllerImpl& controller, Args&&... args) {
    controller.systems().add(typeid(T), std::make_unique<T>(std::forward<Args>(args)...));
}

}  // namespace

TEST(EngineLoop, OneSecondTicksAtTheFixedStep) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    add_system<RecordingSystem>(controller, journal, "Counter", "tick");
    ASSERT_TRUE(controller.start_async());
    std::this_thread::sleep_for(1s);
    controller.stop();
    // 15 ms apart gives 67 ticks in a second; loose below (a busy CI machine delays wake-ups), never above.
    const auto ticks = journal.count("tick");
    EXPECT_GE(ticks, 40u);
    EXPECT_LE(ticks, 72u);
}

TEST(EngineLoop, StopDuringATickFinishesThatPeriodAndTicksNoMore) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    std::mutex mutex;
    std::condition_variable changed;
    bool in_third_tick = false;
    bool stop_sent = false;
    clock_type::time_point third_tick_start;
    add_system<RecordingSystem>(controller, journal, "Counter", "tick", [&] {
        if (journal.count("tick") != 3) return;
        std::unique_lock lock(mutex);
        third_tick_start = clock_type::now();
        in_third_tick = true;
        changed.notify_all();
        changed.wait(lock, [&] { return stop_sent; });
    });

    std::thread loop([&] { controller.run(); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return in_third_tick; });
        controller.stop();  // from another thread, while the tick is in progress
        stop_sent = true;
        changed.notify_all();
    }
    loop.join();
    const auto returned = clock_type::now();
    EXPECT_EQ(journal.count("tick"), 3u);
    // The period runs from just before the tick's systems, a little earlier than the system saw
    // the clock; on a loaded machine that gap can be a few ms. A loop leaving at once on the stop
    // would return in well under half a period.
    EXPECT_GE(returned - third_tick_start, EngineControllerImpl::tick_period / 2);
}

TEST(EngineLoop, StopFromInsideATickEndsTheLoopAfterIt) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    add_system<RecordingSystem>(controller, journal, "Counter", "tick", [&] {
        if (journal.count("tick") == 2) controller.stop();
    });
    controller.run();
    EXPECT_EQ(journal.count("tick"), 2u);
}

TEST(EngineLoop, StoppedBeforeRunNeverTicksAndCannotRestart) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    add_system<RecordingSystem>(controller, journal, "Counter", "tick");
    controller.stop();
    const auto start = clock_type::now();
    controller.run();
    EXPECT_LT(clock_type::now() - start, EngineControllerImpl::tick_period);
    EXPECT_TRUE(journal.labels().empty());
}

TEST(EngineLoop, InputPollingRunsBeforeTheRenderSystemInEveryTick) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    // Registered in the application's order: render first, then input polling.
    add_system<FakeRenderSystem>(controller, journal, [&] {
        if (journal.count("render") == 3) controller.stop();
    });
    controller.systems().add(typeid(velmar::engine::InputPollSystem), std::make_unique<RecordingPollSystem>(journal));
    controller.run();
    const std::vector<std::string> expected{"poll", "render", "poll", "render", "poll", "render"};
    EXPECT_EQ(journal.labels(), expected);
}

TEST(EngineLoop, SlowTicksAreNotMadeUp) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    add_system<RecordingSystem>(controller, journal, "Slow", "tick", [] { std::this_thread::sleep_for(40ms); });
    ASSERT_TRUE(controller.start_async());
    std::this_thread::sleep_for(400ms);
    controller.stop();
    // At the 15 ms step 400 ms would hold 27 ticks; 40 ms ticks allow 10 at most, with no burst after.
    EXPECT_LE(journal.count("tick"), 11u);
    EXPECT_GE(journal.count("tick"), 5u);
}

TEST(EngineLoop, RepeatedNamesUpdateOnlyTheFirstHolder) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    add_system<RecordingSystem>(controller, journal, "Same", "first", [&] {
        if (journal.count("first") == 2) controller.stop();
    });
    add_system<RecordingSystem>(controller, journal, "Same", "second");
    controller.run();
    // One tick: the first holder once per occurrence of the name, the second never.
    EXPECT_EQ(journal.count("first"), 2u);
    EXPECT_EQ(journal.count("second"), 0u);
}

TEST(EngineLoop, AnExceptionFromAnUpdateLeavesRun) {
    Journal journal;
    EngineControllerImpl controller(nullptr);
    add_system<RecordingSystem>(controller, journal, "Faulty", "tick", [] { throw std::runtime_error("tick failed"); });
    EXPECT_THROW(controller.run(), std::runtime_error);
    EXPECT_EQ(journal.count("tick"), 1u);
}

TEST(EngineLoop, DestructionLogsTheStopAndTheBackgroundTask) {
    velmar::test::ScopedCapture cap("engine");
    {
        EngineControllerImpl controller(nullptr);
        ASSERT_TRUE(controller.start_async());
        EXPECT_FALSE(controller.start_async());  // a second launch is refused, not queued
    }
    EXPECT_TRUE(cap.contains("Initiatintg Engine Controller Stop", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Aysnc Engine Controller Task Destroyed", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Engine Controller Destroyed", spdlog::level::info));

    cap.sink().clear();
    {
        EngineControllerImpl controller(nullptr);
        controller.stop();
    }
    EXPECT_FALSE(cap.contains("Initiatintg Engine Controller Stop"));
    EXPECT_FALSE(cap.contains("Aysnc Engine Controller Task Destroyed"));
    EXPECT_TRUE(cap.contains("Engine Controller Destroyed", spdlog::level::info));
}
