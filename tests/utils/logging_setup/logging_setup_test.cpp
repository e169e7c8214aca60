/*
 * Runs the start-up log set-up inside a UserHome and checks where the loggers write, when lines
 * reach the disk, how the log rotates, and what happens without a log path or with loggers made
 * earlier. The registry outlives a test and the program logger can be installed only once, so the
 * fixture drops the registered names after each test and puts the former default logger back.
 */
#include "utils/logging/app_logger.hpp"
#include "utils/settings/log_setup.hpp"
#include "utils/logging/module_logger_names.hpp"
#include "utils/logging/utilities_logger.hpp"

#include "support/temp_dir.hpp"
#include "support/user_home.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace velmar::utils;
using velmar::test::ScopedEnv;
using velmar::test::slurp;
using velmar::test::UserHome;

namespace {

// Each test runs the start-up set-up; afterwards spdlog's registry is put back as it was.
class LogSetup : public ::testing::Test {
protected:
    void SetUp() override { default_logger_ = spdlog::default_logger(); }
    void TearDown() override {
        // Some tests may leave a name unregistered; spdlog::drop ignores names it does not know.
        for (const auto& kind : module_loggers::setup_order) spdlog::drop(kind.name);
        spdlog::drop(module_loggers::program);
        // Comes after the drops, because dropping the name of the current default logger also
        // clears the default.
        spdlog::set_default_logger(default_logger_);
    }

    fs::path log_dir() const { return user_.config / ".dodozivuzi" / ".voskeditorlog"; }
    fs::path log_file() const { return log_dir() / ".dodozivuzi.log"; }

    UserHome user_;
    std::shared_ptr<spdlog::logger> default_logger_;
};

}  // namespace

TEST_F(LogSetup, EveryLoggerOnTheLogFileAndWarningsFlushed) {
    setup_logs();
    auto app = app_logger();
    ASSERT_EQ(app->name(), "Vosk");
    EXPECT_EQ(spdlog::get("Vosk"), app);
    EXPECT_EQ(spdlog::default_logger(), app);
    ASSERT_EQ(app->sinks().size(), 1u);
    const auto sink = app->sinks()[0];
    for (const auto& kind : module_loggers::setup_order) {
        auto logger = spdlog::get(kind.name);
        ASSERT_NE(logger, nullptr) << kind.name;
        EXPECT_EQ(logger->level(), spdlog::level::info) << kind.name;
        // Compares pointers, so the loggers must share one sink object, not merely write to the
        // same file. Separate rotating sinks on one path would each count sizes and rename files
        // on their own.
        EXPECT_EQ(logger->sinks(), std::vector<spdlog::sink_ptr>{sink}) << kind.name;
    }
    EXPECT_EQ(velmar::utils::logger(), spdlog::get("utilities"));

    // No explicit flush: a warning reaches the disk at once, with everything before it.
    module_logger(module_loggers::engine)->info("engine info line");
    module_logger(module_loggers::engine)->warn("engine warning line");
    const auto text = slurp(log_file());
    EXPECT_NE(text.find("] [Vosk] [info] Logs Setup Done\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [engine] [info] engine info line\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [engine] [warning] engine warning line\n"), std::string::npos) << text;

    // The program logger is installed once.
    EXPECT_THROW(setup_app_logger(sink), spdlog::spdlog_ex);
}

TEST_F(LogSetup, ExistingLogIsAppendedTo) {
    fs::create_directories(log_dir());
    std::ofstream(log_file()) << "line of the last run\n";
    setup_logs();
    // Logged as an error so that it is flushed at once and the file can be read on the next line.
    app_logger()->error("after restart");
    const auto text = slurp(log_file());
    EXPECT_TRUE(text.starts_with("line of the last run\n")) << text;
    EXPECT_NE(text.find("Logs Setup Done"), std::string::npos);
}

TEST_F(LogSetup, RotatesAtTenMebibytesKeepingFiveFiles) {
    setup_logs();
    auto engine = module_logger(module_loggers::engine);
    // With the prefix of a log line, each record comes to roughly 1 KiB, so 1024 of them make
    // about 1 MiB.
    const std::string payload(1000, 'x');
    auto count_files = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(log_dir())) files.push_back(entry.path());
        return files;
    };
    auto write_mib = [&](int mib) {
        for (int i = 0; i < mib * 1024; ++i) engine->info(payload);
        // Info lines may still sit in the stream's buffer; the file sizes checked below are those
        // on disk.
        engine->flush();
    };

    // 11 MiB passes the 10 MiB limit once: the full file is renamed to .1 and the rest goes into a
    // fresh log.
    write_mib(11);
    auto files = count_files();
    EXPECT_EQ(files.size(), 2u);  // the log and one rotated file
    EXPECT_TRUE(fs::exists(log_dir() / ".dodozivuzi.1.log"));
    for (const auto& file : files) EXPECT_LE(fs::file_size(file), log_file_max_size) << file;

    write_mib(55);  // 66 MiB in all: more than six files' worth
    files = count_files();
    // The live log and five rotated files hold about 60 MiB, so by now the oldest lines have been
    // discarded instead of the folder gaining a seventh file.
    EXPECT_EQ(files.size(), 1u + log_file_max_files);
    EXPECT_TRUE(fs::exists(log_dir() / ".dodozivuzi.5.log"));
    for (const auto& file : files) EXPECT_LE(fs::file_size(file), log_file_max_size) << file;
}

TEST_F(LogSetup, ColourConsoleWithoutLogPath) {
    // Both variables have to go: with only XDG_CONFIG_HOME unset, the log path would be built from
    // HOME.
    ScopedEnv no_xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv no_home("HOME", std::nullopt);
    ::testing::internal::CaptureStdout();
    setup_logs();
    std::fflush(stdout);
    const auto out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("] [Vosk] [info] Logs Setup Done"), std::string::npos) << out;
    EXPECT_EQ(spdlog::get("media")->sinks(), app_logger()->sinks());
}

TEST_F(LogSetup, ConsoleFallbackCreatedEarlyIsKept) {
    auto early_engine = module_logger(module_loggers::engine);  // logs before the set-up
    auto early_media = module_logger(module_loggers::media);
    // The fallback differs by kind: engine got a registered console logger, media an unregistered
    // one. That decides which of the two the set-up replaces.
    ASSERT_EQ(spdlog::get("engine"), early_engine);
    ASSERT_EQ(spdlog::get("media"), nullptr);

    setup_logs();
    EXPECT_EQ(spdlog::get("engine"), early_engine);
    EXPECT_NE(early_engine->sinks(), app_logger()->sinks());  // still only on the console
    EXPECT_EQ(early_engine->level(), spdlog::level::info);
    // The set-up made a new object here, so code that kept the early pointer does not hold the
    // registered logger and has to ask for it again.
    EXPECT_NE(spdlog::get("media"), early_media);
    EXPECT_EQ(spdlog::get("media")->sinks(), app_logger()->sinks());
}
