/*
 * Checks that StepFailureLog limits repeated error messages and that run_step keeps exceptions
 * from leaving a step. The log tells failures apart by step name, number and message, and report
 * returns whether it wrote a line. run_step hands whatever the step throws to that log, and the
 * caller carries on.
 */
#include "backend/passes/step_failures.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::backend {
namespace {

TEST(StepFailures, RepeatedFailuresOfOneStepAreLoggedOncePerInterval) {
    velmar::test::ScopedCapture cap("backend");
    StepFailureLog log(std::chrono::seconds(5));
    // The time is passed in, so the five-second interval is tested without waiting.
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    using std::chrono::seconds;

    EXPECT_TRUE(log.report("Camera", 1, "boom", t0));
    EXPECT_TRUE(cap.contains("Camera 1 Frame Step Failed: boom", spdlog::level::err));
    EXPECT_FALSE(log.report("Camera", 1, "boom", t0 + seconds(1)));
    EXPECT_FALSE(log.report("Camera", 1, "boom", t0 + seconds(4)));
    // Another step, or another failure of the same step, is logged at once.
    EXPECT_TRUE(log.report("Camera", 2, "boom", t0 + seconds(1)));
    EXPECT_TRUE(log.report("Screen", 1, "boom", t0 + seconds(1)));
    EXPECT_TRUE(log.report("Camera", 1, "other", t0 + seconds(2)));
    EXPECT_FALSE(log.report("Camera", 1, "other", t0 + seconds(3)));
    // After the interval it is logged again with the repeats in between.
    EXPECT_TRUE(log.report("Camera", 1, "other", t0 + seconds(8)));
    // The last line was written at 2 s, so 8 s is past the interval; the one repeat is the call at
    // 3 s.
    EXPECT_TRUE(cap.contains("Camera 1 Frame Step Failed: other (1 times more)"));

    // Without this the call at 9 s would be suppressed, one second after the last line.
    log.forget("Camera", 1);
    EXPECT_TRUE(log.report("Camera", 1, "other", t0 + seconds(9)));
}

TEST(StepFailures, RunStepSwallowsAndReportsWhatTheStepThrows) {
    velmar::test::ScopedCapture cap("backend");
    StepFailureLog log;
    int after = 0;
    run_step(log, "Pipe", 4, [] { throw std::out_of_range("invalid map<K, T> key"); });
    // An int has no what() text, so a fixed message is logged.
    run_step(log, "Pipe", 5, [] { throw 3; });
    run_step(log, "Pipe", 6, [&] { ++after; });
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(cap.contains("Pipe 4 Frame Step Failed: invalid map<K, T> key", spdlog::level::err));
    EXPECT_TRUE(cap.contains("Pipe 5 Frame Step Failed: unknown exception", spdlog::level::err));
}

}  // namespace
}  // namespace velmar::backend
