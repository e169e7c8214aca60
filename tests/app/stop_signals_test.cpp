// SIGTERM and SIGINT only note the request; the engine loop's system turns it into one close.
#include "app/stop_signals.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace velmar::vosk::test {
namespace {

// Raises each stop signal in the test process itself and checks that a system update answers it.
// Handlers and the noted signal are shared by the whole process, so every case clears the note
// before installing and puts the default actions back afterwards.
class StopSignalTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        clear_stop_signal();
        install_stop_signals();
    }
    void TearDown() override {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        clear_stop_signal();
    }
};

TEST_P(StopSignalTest, TheSignalIsNotedAndTheNextTickClosesOnce) {
    velmar::test::ScopedCapture cap(utils::app_logger()->name());
    int closes = 0;
    StopSignalSystem system(nullptr, [&] { ++closes; });
    system.update();
    EXPECT_EQ(closes, 0) << "no signal, no close";

    // raise() returns only after the handler has run, so the note can be read at once.
    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_EQ(pending_stop_signal(), GetParam()) << "the process goes on with the request noted";
    EXPECT_EQ(closes, 0) << "nothing happens inside the handler";
    system.update();
    // The first update used up the request; a second close here would make the count 2.
    system.update();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(cap.contains("Signal " + std::to_string(GetParam()) + " Received", spdlog::level::info));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == SIGTERM ? "Term" : "Int"; });

}  // namespace
}  // namespace velmar::vosk::test
