#include "engine/render_sync/engine_wrapper.hpp"
#include "engine/loop/input_poll_system.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using velmar::engine_system::EngineController;

TEST(EngineWrapper, RegistersInputPollingAndRunsUntilStopped) {
    EngineController engine;
    auto& systems = engine.scene().scene().controller().systems();
    auto poll = systems.find_by_name("Input_Poll_System");
    ASSERT_TRUE(poll);
    EXPECT_EQ(systems.find_by_type(typeid(velmar::engine::InputPollSystem)), poll);

    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        engine.stop();
    });
    engine.run();
    stopper.join();
    // The loop ended; a second run is a stopped controller's and returns at once.
    engine.run();
}

TEST(EngineWrapper, DestructionWithoutRunStopsAndLogs) {
    velmar::test::ScopedCapture program(velmar::utils::app_logger()->name());
    velmar::test::ScopedCapture engine_log("engine");
    { EngineController engine; }
    EXPECT_TRUE(program.contains("Engine Controller Stop", spdlog::level::debug));
    EXPECT_FALSE(engine_log.contains("Initiatintg Engine Controller Stop"));
    EXPECT_TRUE(engine_log.contains("Engine Controller Destroyed", spdlog::level::info));
}
