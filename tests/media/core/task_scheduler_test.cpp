/*
 * Exercises the task pool and the layers that post to it: periodic tasks, a serial queue with a
 * limit, and the scheduler that offers steps to a node until the node is gone. Most tests hold
 * tasks at a gate, a promise whose shared future they wait on, so that the queue can be filled to
 * a known level before anything finishes. Overlap is detected by a counter raised on entry and
 * lowered on exit. An owner must be stopped and drained before what its tasks use is destroyed.
 * The last test covers the media logger, which lives in spdlog's global registry.
 */
#include "media/core/media_logger.hpp"
#include "media/core/remove_task_scheduler.hpp"
#include "media/core/task_scheduler.hpp"
#include "media/fake_media.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <future>
#include <thread>

using namespace velmar::media;
using namespace std::chrono_literals;

namespace {

// A scheduler user that only posts what the test gives it.
class Poster final : public ITaskScheduler {
public:
    explicit Poster(TaskScheduler* s) : ITaskScheduler(s) { start(); }
    // Waits here, in the most derived destructor, while the object is still whole; it also runs
    // after an explicit stop, so the wait must bear being called twice.
    ~Poster() override { stop_and_wait(); }
    void schedule_tasks() override {}
    void stop() { stop_and_wait(); }
};

// A node whose steps block until released, counting what ran.
struct Node {
    std::atomic<int> steps{0};
    std::atomic<int> running{0};
    std::atomic<int> max_running{0};
    std::atomic<bool> skip{false};
    // Must be declared before the shared future, whose initializer takes its future from this
    // promise.
    std::promise<void> gate;
    std::shared_future<void> open{gate.get_future().share()};
};
struct ProcessNode {
    void operator()(Node& n) const {
        const int now = ++n.running;
        int seen = n.max_running.load();
        // Raises the maximum without a lock. When the exchange fails, seen is reloaded with the
        // current value, so the loop ends once this value is stored or another thread has stored
        // one at least as high.
        while (now > seen && !n.max_running.compare_exchange_weak(seen, now)) {
        }
        n.open.wait();
        --n.running;
        ++n.steps;
    }
};
struct SkipNode {
    bool operator()(const Node& n) const { return n.skip; }
};
using NodeScheduler = IRemoveTaskScheduler<Node, ProcessNode, SkipNode>;

using velmar::test::eventually;

}  // namespace

TEST(TaskScheduler, PostedTasksRunOnThePoolNeverInline) {
    TaskScheduler scheduler(2);
    std::promise<std::thread::id> ran;
    // The promise carries the id of the thread that ran the task; an inline call would yield the
    // caller's own id.
    scheduler.post([&] { ran.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
}

TEST(TaskScheduler, SlowPeriodicTasksNeitherOverlapNorCatchUp) {
    std::atomic<int> runs{0}, running{0}, overlap{0};
    std::vector<std::int64_t> starts, ends;
    std::mutex m;
    {
        TaskScheduler scheduler(2);
        scheduler.schedule_periodic(
            [&] {
                if (++running > 1) ++overlap;
                const auto start = TaskScheduler::now_ns();
                // With a period of 10 ms and a run of 30 ms, each run misses several due times,
                // which is what tempts a scheduler to overlap or to catch up.
                std::this_thread::sleep_for(30ms);  // longer than the period
                {
                    std::lock_guard lock(m);
                    starts.push_back(start);
                    ends.push_back(TaskScheduler::now_ns());
                }
                --running;
                ++runs;
            },
            10'000'000);
        ASSERT_TRUE(eventually([&] { return runs >= 4; }));
    }
    EXPECT_EQ(overlap, 0);
    std::lock_guard lock(m);
    // The period counts from the end of one run to the start of the next, less 1 ms of tolerance.
    // Runs that caught up would follow each other with almost no gap.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - ends[i - 1], 10'000'000 - 1'000'000);
}

TEST(TaskQueue, RunsOneAtATimeAndRefusesWhenFullOrStopping) {
    TaskScheduler scheduler(3);
    Poster owner(&scheduler);
    TaskQueue queue(&owner, 50);
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> done{0}, running{0}, overlap{0};
    auto task = [&] {
        if (++running > 1) ++overlap;
        open.wait();
        --running;
        ++done;
    };
    ASSERT_TRUE(queue.push(task));  // handed to the pool at once
    // Until the first task has left the waiting list it would occupy one of the 50 places, and the
    // count below would be off by one.
    ASSERT_TRUE(eventually([&] { return queue.busy() && queue.waiting() == 0; }));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(queue.push(task));
    EXPECT_FALSE(queue.push(task));  // the 51st waiting task
    gate.set_value();
    // The one that was running and the 50 that waited; the refused one is not among them.
    ASSERT_TRUE(eventually([&] { return done == 51; }));
    EXPECT_EQ(overlap, 0);
    owner.stop();
    // The queue is empty by now, so this refusal comes from the stopped owner and not from the
    // limit.
    EXPECT_FALSE(queue.push(task));
}

TEST(TaskQueue, ConcurrentPushesNeverRunTwoTasksAtOnce) {
    TaskScheduler scheduler(4);
    Poster owner(&scheduler);
    TaskQueue queue(&owner);
    std::atomic<int> running{0}, overlap{0}, done{0};
    std::vector<std::thread> pushers;
    for (int t = 0; t < 4; ++t)
        pushers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                queue.push([&] {
                    if (++running > 1) ++overlap;
                    --running;
                    ++done;
                });
        });
    for (auto& p : pushers) p.join();
    ASSERT_TRUE(eventually([&] { return done == 2000; }));
    EXPECT_EQ(overlap, 0);
}

TEST(RemoveTaskScheduler, OffersAtMostTwoWaitingStepsAndDrainsOnDestruction) {
    TaskScheduler scheduler(2);
    auto node = std::make_shared<Node>();
    auto node_scheduler = std::make_unique<NodeScheduler>(&scheduler, node);
    // Ten ticks while the first step is held at the gate: one step runs, two wait, and the other
    // offers come to nothing.
    for (int tick = 0; tick < 10; ++tick) node_scheduler->schedule_tasks();
    ASSERT_TRUE(eventually([&] { return node->running == 1; }));
    EXPECT_EQ(node_scheduler->queue().waiting(), 2u);

    // The gate has to be opened from another thread, because the reset below blocks this one until
    // the steps are through.
    std::thread release([&] {
        std::this_thread::sleep_for(20ms);
        node->gate.set_value();
    });
    node_scheduler.reset();  // waits for the running step and both waiting ones
    release.join();
    EXPECT_EQ(node->steps, 3);
    EXPECT_EQ(node->max_running, 1);
}

TEST(RemoveTaskScheduler, SkippedOrGoneNodesGetNoSteps) {
    TaskScheduler scheduler(2);
    auto node = std::make_shared<Node>();
    node->skip = true;
    // Opened in advance, so that a step run by mistake would finish and not hang the test.
    node->gate.set_value();
    NodeScheduler s(&scheduler, node);
    for (int tick = 0; tick < 5; ++tick) s.schedule_tasks();
    EXPECT_EQ(s.queue().waiting(), 0u);
    EXPECT_FALSE(s.queue().busy());
    EXPECT_FALSE(s.removable());
    // The test held the only owning reference, so the scheduler merely observes its node. It must
    // come through one more tick without it and then report that it can be removed.
    node.reset();
    s.schedule_tasks();
    EXPECT_TRUE(s.removable());
}

TEST(MediaLogger, SetUpOnceThenReturnedUnchanged) {
    // The registry is shared by the whole process, so a logger left by an earlier test would be
    // returned in place of a new one.
    spdlog::drop("media");
    auto silent = setup_media_logger({});
    EXPECT_EQ(silent->level(), spdlog::level::off);
    // The sink offered here is ignored: the logger that exists is returned, still switched off.
    auto again = setup_media_logger({std::make_shared<spdlog::sinks::null_sink_mt>()});
    EXPECT_EQ(again, silent);
    EXPECT_EQ(media_logger(), silent);
    // Only after the name is dropped does a set-up take its sinks into account again.
    spdlog::drop("media");
    auto with_sinks = setup_media_logger({std::make_shared<spdlog::sinks::null_sink_mt>()});
    EXPECT_NE(with_sinks->level(), spdlog::level::off);
    EXPECT_EQ(media_logger(), with_sinks);
    spdlog::drop("media");
}
