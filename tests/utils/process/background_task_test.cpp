/*
 * Checks that a background job starts on a thread of its own as soon as it is added, that its
 * exception comes out of wait(), and that the manager's destructor blocks until its jobs are done.
 * Promises and futures act as gates, so the order of events is forced instead of guessed with
 * sleeps. A status can be waited on once; after that both wait() and ready() throw.
 */
#include "utils/process/background_task_manager.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using velmar::vosk::BackgroundTaskManager;
using namespace std::chrono_literals;

namespace {

// Polls for up to 10 s without using the status up, so the caller can still call wait() on it.
bool becomes_ready(BackgroundTaskManager::IStatus& status) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (status.ready()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

void expect_consumed(BackgroundTaskManager::IStatus& status) {
    EXPECT_THROW(status.wait(), std::future_error);
    EXPECT_THROW(status.ready(), std::future_error);
}

}  // namespace

TEST(BackgroundTasks, JobRunsAtOnceOnItsOwnThread) {
    BackgroundTaskManager manager;
    std::promise<void> release;
    std::promise<std::thread::id> started;
    std::atomic<int> result{0};
    auto status = manager.add_task("Updates Check", [&, gate = release.get_future().share()] {
        started.set_value(std::this_thread::get_id());
        gate.wait();
        result = 42;
    });
    EXPECT_EQ(status->name(), "Updates Check");

    // Started without anyone waiting on it, and still held at the gate.
    auto job_thread = started.get_future();
    ASSERT_EQ(job_thread.wait_for(10s), std::future_status::ready);
    EXPECT_NE(job_thread.get(), std::this_thread::get_id());
    // The gate is still shut, so this cannot race with the end of the job.
    EXPECT_FALSE(status->ready());

    release.set_value();
    EXPECT_TRUE(becomes_ready(*status));
    status->wait();
    EXPECT_EQ(result, 42);
    expect_consumed(*status);
}

TEST(BackgroundTasks, JobExceptionReachesWait) {
    BackgroundTaskManager manager;
    auto status = manager.add_task("failing", [] { throw std::runtime_error("no network"); });
    EXPECT_TRUE(becomes_ready(*status));
    try {
        status->wait();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no network");
    }
    expect_consumed(*status);
}

TEST(BackgroundTasks, DestroyingTheManagerWaitsForDroppedTasks) {
    std::atomic<int> finished{0};
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    {
        BackgroundTaskManager manager;
        for (int i = 0; i < 3; ++i) {
            manager.add_task("slow", [&finished, gate] {
                gate.wait();
                // Keeps the jobs busy after the gate opens, so the destructor really has something
                // to wait for.
                std::this_thread::sleep_for(20ms);
                ++finished;
            });  // the status is dropped at once; the manager keeps its own
        }
        EXPECT_EQ(finished, 0);
        // Must come before the closing brace: the destructor waits for the jobs, and they wait for
        // this gate.
        release.set_value();
    }
    EXPECT_EQ(finished, 3);
}
