// The phone remote's errors reach the program's log file, where the other module loggers write.
#include "pres_client/common/pres_logger.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/settings/log_setup.hpp"
#include "utils/logging/module_logger_names.hpp"

#include "support/temp_dir.hpp"
#include "support/user_home.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

TEST(PresClientLogger, ItsLinesReachTheProgramsLogFile) {
    velmar::test::UserHome home;
    const auto default_logger = spdlog::default_logger();
    velmar::utils::setup_logs();
    velmar::pres_client::pres_client_logger()->error("Mobile Connect Polling Failed no route");
    velmar::utils::flush_logs();
    const auto file = velmar::utils::log_file_path();
    ASSERT_TRUE(file);
    const std::string text = velmar::test::slurp(*file);
    EXPECT_NE(text.find("] [PresClient] [error] Mobile Connect Polling Failed no route\n"), std::string::npos) << text;
    EXPECT_EQ(velmar::pres_client::pres_client_logger()->level(), spdlog::level::info);

    for (const auto& kind : velmar::utils::module_loggers::setup_order) spdlog::drop(kind.name);
    spdlog::drop(velmar::utils::module_loggers::program);
    spdlog::set_default_logger(default_logger);
}
