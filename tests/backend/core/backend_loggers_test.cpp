/*
 * Checks how the "backend" and "device" loggers are set up and found again in spdlog's
 * process-wide registry. A set-up call returns a logger already registered under its name and
 * ignores the sinks it was given; otherwise it registers a new one over those sinks, or over a
 * colour console if there are none. The getters follow the same rule, so the first call under a
 * name decides its sinks. That is why the cases share a fixture that drops both names around each
 * run.
 */
#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"

#include "support/capture_sink.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velmar::backend {
namespace {

// Each case starts with neither logger registered and leaves none behind.
class BackendLoggers : public testing::Test {
protected:
    // Dropping before the case matters too: spdlog throws when a name is registered twice, so a
    // logger left by other tests in the process would break the register_logger calls.
    void SetUp() override { drop(); }
    void TearDown() override { drop(); }
    static void drop() {
        spdlog::drop("backend");
        spdlog::drop("device");
    }
    static spdlog::sink_ptr null_sink() { return std::make_shared<spdlog::sinks::null_sink_mt>(); }
    // The cast yields a null pointer for another sink type, so this holds for one colour stdout
    // sink and nothing else.
    static bool is_console(const std::shared_ptr<spdlog::logger>& logger) {
        return logger->sinks().size() == 1 &&
               std::dynamic_pointer_cast<spdlog::sinks::stdout_color_sink_mt>(logger->sinks().front());
    }
};

TEST_F(BackendLoggers, SetupReturnsARegisteredLoggerWithoutAddingSinks) {
    auto registered = std::make_shared<spdlog::logger>("backend", null_sink());
    spdlog::register_logger(registered);
    EXPECT_EQ(setup_logger({null_sink(), null_sink()}), registered);
    EXPECT_EQ(registered->sinks().size(), 1u);

    auto device = std::make_shared<spdlog::logger>("device", null_sink());
    spdlog::register_logger(device);
    EXPECT_EQ(setup_device_logger({null_sink(), null_sink()}), device);
    EXPECT_EQ(device->sinks().size(), 1u);
    EXPECT_EQ(device_logger(), device);
}

TEST_F(BackendLoggers, SetupRegistersALoggerOverExactlyTheGivenSinks) {
    const auto first = null_sink(), second = null_sink();
    const auto logger = setup_logger({first, second});
    EXPECT_EQ(spdlog::get("backend"), logger);
    EXPECT_EQ(logger->sinks(), (std::vector<spdlog::sink_ptr>{first, second}));
    EXPECT_EQ(backend_logger(), logger);

    // With no sinks: a colour console.
    spdlog::drop("device");
    EXPECT_TRUE(is_console(setup_device_logger({})));
    // The line above has registered the console logger, so this second set-up returns it and its
    // null sink goes unused.
    EXPECT_EQ(spdlog::get("device"), setup_device_logger({null_sink()}));
}

// A back-end call before the log set-up registers a console logger; the set-up then keeps it.
TEST_F(BackendLoggers, EarlyConsoleFallbackSurvivesTheLaterSetup) {
    const auto early_device = device_logger();
    ASSERT_TRUE(early_device);
    EXPECT_EQ(spdlog::get("device"), early_device);
    EXPECT_EQ(device_logger(), early_device);
    EXPECT_EQ(setup_device_logger({null_sink()}), early_device);
    EXPECT_TRUE(is_console(early_device));

    const auto early_backend = backend_logger();
    EXPECT_EQ(spdlog::get("backend"), early_backend);
    EXPECT_EQ(setup_logger({null_sink()}), early_backend);
    EXPECT_TRUE(is_console(early_backend));
}

TEST_F(BackendLoggers, DeviceMessagesAreLoggedAsTheyStand) {
    spdlog::register_logger(std::make_shared<spdlog::logger>("device", null_sink()));
    test::ScopedCapture capture("device");
    // The braces have no arguments to fill them. Were the text used as a format string, it could
    // not arrive unchanged.
    log_device_error("Swap Chain {} Failed");
    log_device_info("Resize {0} to {1}");
    EXPECT_TRUE(capture.contains("Swap Chain {} Failed", spdlog::level::err));
    EXPECT_TRUE(capture.contains("Resize {0} to {1}", spdlog::level::info));
}

}  // namespace
}  // namespace velmar::backend
