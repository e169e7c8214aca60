#include "engine/core/logger.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

TEST(EngineLogger, EarlyUseMakesARegisteredConsoleLoggerThatSetupKeeps) {
    spdlog::drop("engine");
    auto early = velmar::engine::logger();
    EXPECT_EQ(early->name(), "engine");
    EXPECT_EQ(spdlog::get("engine"), early);
    ASSERT_EQ(early->sinks().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<spdlog::sinks::stdout_color_sink_mt>(early->sinks().front()));

    auto sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    EXPECT_EQ(velmar::engine::setup_logger({sink}), early);
    EXPECT_EQ(early->sinks().size(), 1u);
    EXPECT_EQ(velmar::engine::logger(), early);
}

TEST(EngineLogger, SetupFirstUsesExactlyTheGivenSinks) {
    spdlog::drop("engine");
    auto sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    auto logger = velmar::engine::setup_logger({sink});
    ASSERT_EQ(logger->sinks().size(), 1u);
    EXPECT_EQ(logger->sinks().front(), sink);
    EXPECT_EQ(velmar::engine::logger(), logger);
    // Leave a console logger for the tests that follow.
    spdlog::drop("engine");
}
