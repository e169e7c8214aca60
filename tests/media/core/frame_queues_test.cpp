/*
 * Checks the parts that carry frames and work between threads: the bounded frame queues, the clock
 * that can be paused, and the serial task queue. The two kinds of queue treat overflow in opposite
 * ways: a full frame queue accepts the new frame and drops its oldest, while a full task queue
 * refuses the new task. Frames here carry timestamps and no payload, so a timestamp tells which
 * frame survived. The threaded tests count in atomics and join their threads before they judge the
 * totals.
 */
#include "media/core/frame_queues.hpp"
#include "media/core/media_clock.hpp"
#include "media/core/task_queue2.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace velmar::media;
using namespace std::chrono_literals;

namespace {

VideoFrame video_at(std::uint64_t ts) { return VideoFrame{{ts, {}}, {}}; }
AudioFrame audio_at(std::uint64_t ts) { return AudioFrame{{ts, {}}, {}}; }

}  // namespace

TEST(FramesBuffer, FullQueuesDropTheirOldestFrame) {
    FramesBuffer frames(3, 3);
    // Four frames into three places: frame 1 is dropped, so the front becomes 2.
    for (std::uint64_t ts : {1, 2, 3, 4}) frames.push_video(video_at(ts), 0);
    EXPECT_EQ(frames.video_size(0), 3u);
    EXPECT_EQ(frames.video_front(0), 2u);
    EXPECT_EQ(frames.pop_video(0).meta.timestamp, 2u);
    EXPECT_EQ(frames.pop_video(0).meta.timestamp, 3u);
    EXPECT_EQ(frames.pop_video(0).meta.timestamp, 4u);
    EXPECT_THROW(frames.pop_video(0), std::out_of_range);  // never pops an empty queue

    FramesBuffer none(0, 0);  // capacity 0 drops everything
    none.push_audio(audio_at(1), 0);
    EXPECT_EQ(none.audio_size(0), 0u);
}

TEST(FramesBuffer, QueuesAreMadeOnePerIndexOnFirstPush) {
    FramesBuffer frames(4, 4);
    // A push makes at most one missing queue. With none there, index 1 is still out of reach after
    // queue 0 is made, so the push throws; the same push again makes queue 1 and succeeds.
    EXPECT_THROW(frames.push_audio(audio_at(1), 1), std::out_of_range);  // makes queue 0 only
    EXPECT_EQ(frames.audio_size(0), 0u);
    frames.push_audio(audio_at(1), 1);
    EXPECT_EQ(frames.audio_size(1), 1u);
    frames.push_video(video_at(1), 0);
    frames.push_video(video_at(1), 1);
    // A queue that does not exist has size 0, but asking for its front frame throws.
    EXPECT_EQ(frames.video_size(7), 0u);
    EXPECT_THROW(frames.video_front(7), std::out_of_range);

    std::vector<std::pair<bool, unsigned>> pushes;
    // The callback is told whether the frame was video and which queue it went to; it is set after
    // the earlier pushes, so only the next two are recorded.
    frames.set_on_push([&](bool v, unsigned i) { pushes.emplace_back(v, i); });
    frames.push_video(video_at(2), 1);
    frames.push_audio(audio_at(2), 0);
    EXPECT_EQ(pushes, (std::vector<std::pair<bool, unsigned>>{{true, 1}, {false, 0}}));

    FramesBuffer empty(3, 3);
    empty.reset_audio(12);  // nothing to replace yet, but later queues take the new capacity
    // 20 pushes into the new capacity of 12 leave 12; with the original capacity of 3 it would be
    // 3.
    for (int i = 0; i < 20; ++i) empty.push_audio(audio_at(i), 0);
    EXPECT_EQ(empty.audio_size(0), 12u);
    // Here a queue does exist, so the reset replaces it and its 12 frames are gone.
    empty.reset_audio(2);
    EXPECT_EQ(empty.audio_size(0), 0u);
}

TEST(FramesBuffer, ProducersOnSeveralThreadsShareOneQueue) {
    FramesBuffer frames(5, 5);
    std::atomic<int> notified{0};
    frames.set_on_push([&](bool, unsigned) { ++notified; });
    std::vector<std::thread> producers;
    for (int t = 0; t < 3; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) frames.push_video(video_at(i), 0);
        });
    for (auto& p : producers) p.join();
    // A push that drops an old frame still notifies: 3 * 1000 calls, though only 5 frames remain.
    EXPECT_EQ(notified, 3000);
    EXPECT_EQ(frames.video_size(0), 5u);
}

TEST(MediaClock, PausesShiftTheStartAndStopsRestartFromZero) {
    MediaClock clock;
    clock.start();
    std::this_thread::sleep_for(20ms);
    // Made signed so that the difference below cannot wrap around to a huge number if the clock
    // ever ran backwards.
    const auto before_pause = static_cast<std::int64_t>(clock.elapsed());
    clock.pause();
    std::this_thread::sleep_for(40ms);
    clock.start();
    const auto resumed = static_cast<std::int64_t>(clock.elapsed());
    EXPECT_GE(resumed, before_pause);
    EXPECT_LT(resumed - before_pause, 15'000);  // the pause does not count

    clock.stop();
    // The offset is set while the clock is stopped, and the next start counts from it and not from
    // the time measured before.
    clock.set_offset(500'000);
    clock.start();
    EXPECT_GE(clock.elapsed(), 500'000u);
    EXPECT_LT(clock.elapsed(), 515'000u);
    EXPECT_TRUE(clock.is_running());

    MediaClock stopped;  // pause from stopped, then start: shifted by the time since the pause
    stopped.pause();
    EXPECT_TRUE(stopped.is_paused());
    stopped.start();
    EXPECT_TRUE(stopped.is_running());
}

TEST(TaskQueue2, RunsSeriallyAndBoundsWhatWaits) {
    TaskScheduler scheduler(3);
    TaskQueue2 queue(&scheduler, 15);
    queue.wait_idle();  // nothing posted: at once

    std::promise<void> gate;
    // A shared future, because each of the 16 accepted tasks waits on the same gate.
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> running{0}, overlap{0}, done{0};
    auto task = [&] {
        // An overlap is counted here and judged at the end, on the test's own thread.
        if (++running > 1) ++overlap;
        open.wait();
        --running;
        ++done;
    };
    ASSERT_TRUE(queue.post(task));
    while (queue.pending_count() != 1 || running != 1) std::this_thread::yield();
    // The first task is already running, so these 15 fill the waiting places exactly.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(queue.post(task));
    bool dropped_ran = false;
    EXPECT_FALSE(queue.post([&] { dropped_ran = true; }));
    // The pending count includes the running task: 1 + 15 = 16.
    EXPECT_EQ(queue.pending_count(), 16);
    gate.set_value();
    queue.wait_idle();
    EXPECT_EQ(done, 16);
    EXPECT_EQ(overlap, 0);
    // Checked after the queue has drained, which shows that the refused task was discarded and not
    // merely postponed.
    EXPECT_FALSE(dropped_ran);
}

TEST(TaskQueue2, ConcurrentPostsNeverOverlap) {
    TaskScheduler scheduler(4);
    // A limit of 0 means no limit here: the results of the posts are not looked at, but all 4 *
    // 500 tasks must have run.
    TaskQueue2 queue(&scheduler, 0);
    std::atomic<int> running{0}, overlap{0}, done{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                queue.post([&] {
                    if (++running > 1) ++overlap;
                    --running;
                    ++done;
                });
        });
    // The posters are joined first; otherwise the queue could be idle for a moment between two
    // posts and the wait would end too early.
    for (auto& p : posters) p.join();
    queue.wait_idle();
    EXPECT_EQ(done, 2000);
    EXPECT_EQ(overlap, 0);
}
