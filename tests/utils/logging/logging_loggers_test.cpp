/*
 * Checks what callers get from the loggers before set-up and how the utilities logger changes once
 * it is set up. Until then the program logger is spdlog's default and the utilities logger is a
 * silent temporary. setup_logger registers the lasting one in spdlog's process-wide registry,
 * which the tests share.
 */
#include "utils/logging/app_logger.hpp"
#include "utils/logging/module_logger_names.hpp"
#include "utils/logging/utilities_logger.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

using namespace velmar::utils;

// This executable never installs the program logger.
TEST(LoggingBeforeSetup, AppLoggerIsSpdlogsDefault) {
    EXPECT_EQ(app_logger(), spdlog::default_logger());
    EXPECT_EQ(app_logger()->level(), spdlog::level::info);
}

TEST(LoggingBeforeSetup, UtilitiesLoggerDropsUntilSetUp) {
    ASSERT_EQ(spdlog::get("utilities"), nullptr);
    auto early = logger();
    EXPECT_EQ(early->name(), "utilities");
    EXPECT_FALSE(early->should_log(spdlog::level::critical));
    EXPECT_EQ(spdlog::get("utilities"), nullptr);
    // The first logger is still held here, so the two pointers cannot match through a reused
    // address.
    EXPECT_NE(logger(), early);  // nothing kept: the next call makes a new one

    auto sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    auto set_up = setup_logger({sink});
    EXPECT_EQ(logger(), set_up);
    ASSERT_EQ(set_up->sinks().size(), 1u);
    EXPECT_EQ(set_up->sinks()[0], sink);
    // A second set-up returns the existing logger and ignores the new sink.
    EXPECT_EQ(setup_logger({std::make_shared<spdlog::sinks::null_sink_mt>()}), set_up);
    EXPECT_EQ(set_up->sinks().size(), 1u);
    // Removes the registration so that it does not outlive this test.
    spdlog::drop("utilities");
}

TEST(LoggingBeforeSetup, ModuleTableNamesAndFallbacks) {
    std::vector<std::string> names, silent;
    for (const auto& kind : module_loggers::setup_order) {
        names.emplace_back(kind.name);
        if (kind.fallback == LoggerFallback::Silent) silent.emplace_back(kind.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"engine", "backend", "imui", "importer", "device", "media",
                                               "VelmarNet", "ZOridUzidud", "utilities", "PresClient"}));
    EXPECT_EQ(silent, (std::vector<std::string>{"media", "utilities"}));
}
