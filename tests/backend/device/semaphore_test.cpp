// The device's counter of open recordings is raised by recording threads and lowered by the
// submitting thread at the same time: it must count exactly.
#include "backend/device/device.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmar::backend {
namespace {

TEST(SemaphoreWrap, EmptyImplCountsExactlyAcrossThreads) {
    SemaphoreWrap::EmptyImpl semaphore;
    constexpr int threads = 8;
    constexpr int rounds = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&semaphore, t] {
            for (int i = 0; i < rounds; ++i) {
                semaphore.increment();
                if (t % 2 == 0) semaphore.decrement();
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(semaphore.count.load(), threads / 2 * rounds);
}

}  // namespace
}  // namespace velmar::backend
