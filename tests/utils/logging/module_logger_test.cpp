/*
 * Checks which logger a module gets before set-up, either a silent unregistered one or a
 * registered console one, and that set-up registers a new logger over the sinks it is handed but
 * keeps one that is already registered. spdlog's registry is shared by the whole process, so each
 * test drops the name it registered.
 */
#include "utils/logging/module_logger.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

using velmar::utils::LoggerFallback;
using velmar::utils::module_logger;
using velmar::utils::setup_module_logger;

TEST(ModuleLogger, FallbacksBeforeSetup) {
    auto silent = module_logger("mlt_silent", LoggerFallback::Silent);
    EXPECT_EQ(silent->level(), spdlog::level::off);
    EXPECT_EQ(spdlog::get("mlt_silent"), nullptr);  // not registered: the next call makes a new one

    auto console = module_logger("mlt_console", LoggerFallback::Console);
    EXPECT_EQ(spdlog::get("mlt_console"), console);
    // A later set-up finds it registered and leaves it as it is.
    auto sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    EXPECT_EQ(setup_module_logger("mlt_console", {sink}, LoggerFallback::Console), console);
    EXPECT_EQ(console->sinks().size(), 1u);
    EXPECT_NE(console->sinks().front(), sink);
    spdlog::drop("mlt_console");
}

TEST(ModuleLogger, SetupRegistersOverGivenSinks) {
    auto sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    auto logger = setup_module_logger("mlt_set", {sink}, LoggerFallback::Silent);
    // Stops the test on a wrong count, since front() on an empty vector is undefined.
    ASSERT_EQ(logger->sinks().size(), 1u);
    EXPECT_EQ(logger->sinks().front(), sink);
    EXPECT_EQ(module_logger("mlt_set", LoggerFallback::Silent), logger);
    spdlog::drop("mlt_set");
}
