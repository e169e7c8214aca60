/*
 * Checks how the engine settings are read from and written to the engine_config_ file. Loading
 * creates a missing file with the defaults, while a file that cannot be parsed gives the defaults
 * with one error line and stays as it is. Writing reports failure through its result and does not
 * throw. File contents are compared as exact text, so key order and spacing are fixed too.
 */
#include "utils/logging/app_logger.hpp"
#include "support/temp_dir.hpp"
#include "utils/settings/engine_config.hpp"

#include "support/user_home.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace velmar::utils;
using velmar::test::ScopedCapture;
using velmar::test::ScopedEnv;
using velmar::test::slurp;
using velmar::test::UserHome;

namespace {

// What a first start writes. The default has no thread count, and its key is left out, not written
// as null.
constexpr const char* default_file = R"({"fb_style":{"async_scheduling":true,"fb_style":"triple_"}})";

using velmar::test::write_text;

}  // namespace

TEST(EngineConfig, FirstStartWritesDefaultsSecondReadsThem) {
    UserHome user;
    const auto file = user.settings() / "engine_config_";
    {
        ScopedCapture cap(app_logger()->name());
        EXPECT_EQ(load_engine_config(), EngineConfig{});
        EXPECT_TRUE(cap.contains("Writing New Engine Config File", spdlog::level::info));
    }
    EXPECT_EQ(slurp(file), default_file);

    // Each value differs from its default (true to false, triple to double, no count to 3), so the
    // comparison below can only hold if all three were read from the file.
    write_text(file, R"({"fb_style":{"async_scheduling":false,"fb_style":"double_","max_threads":3}})");
    ScopedCapture cap(app_logger()->name());
    EXPECT_EQ(load_engine_config(), (EngineConfig{false, 3u, FrameBufferStyle::Double}));
    EXPECT_FALSE(cap.contains("Writing New Engine Config File"));
}

TEST(EngineConfig, FileContentsTable) {
    const EngineConfig defaults;
    struct Case {
        const char* text;
        EngineConfig expected;
        bool fails;  // logged at error level, defaults returned
    };
    // An unknown style name reads as Automatic without an error, and "triple" is unknown because
    // it lacks the final underscore. A number for max_threads is converted: 2.9 is cut to 2 and
    // true counts as 1, but a string, -1 or 1e20 is refused. async_scheduling is stricter: it must
    // be present and a real boolean, so 1 fails. One refused field discards the whole file: the
    // row with "4" gives the default triple style, not the double it names. Comments in the JSON
    // are refused as well.
    const std::vector<Case> cases{
        {R"({"fb_style":{"async_scheduling":false,"fb_style":"double_","max_threads":3}})", {false, 3u, FrameBufferStyle::Double}, false},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"automatic_"}})", {true, std::nullopt, FrameBufferStyle::Automatic}, false},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"quad"}})", {true, std::nullopt, FrameBufferStyle::Automatic}, false},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"triple"}})", {true, std::nullopt, FrameBufferStyle::Automatic}, false},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"double_","max_threads":2.9}})", {true, 2u, FrameBufferStyle::Double}, false},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"double_","max_threads":true}})", {true, 1u, FrameBufferStyle::Double}, false},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"double_","max_threads":"4"}})", defaults, true},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"double_","max_threads":-1}})", defaults, true},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":"double_","max_threads":1e20}})", defaults, true},
        {R"({"fb_style":{"fb_style":"double_"}})", defaults, true},
        {R"({"fb_style":{"async_scheduling":1,"fb_style":"double_"}})", defaults, true},
        {R"({"fb_style":{"async_scheduling":true,"fb_style":2}})", defaults, true},
        {R"({"fb_style":"double_"})", defaults, true},
        {R"({"other":{}})", defaults, true},
        {R"([1,2])", defaults, true},
        {R"({"fb_style":{"async_scheduling":true, /* note */ "fb_style":"double_"}})", defaults, true},
        {R"({"fb_style":)", defaults, true},
        {"", defaults, true},
    };
    for (const auto& c : cases) {
        // A fresh home for each case, so no file or folder carries over from the one before.
        UserHome user;
        const auto file = user.settings() / "engine_config_";
        write_text(file, c.text);
        ScopedCapture cap(app_logger()->name());
        EXPECT_EQ(load_engine_config(), c.expected) << c.text;
        // The left side is true for exactly one line at error level. Comparing it with c.fails
        // tests both directions: a refused file logs that line, and an accepted one must not.
        EXPECT_EQ(cap.sink().lines().size() == 1 && cap.sink().lines()[0].level == spdlog::level::err, c.fails) << c.text;
        EXPECT_EQ(slurp(file), c.text) << "a bad file stays until the next write";
    }
}

TEST(EngineConfig, WriteRoundTrips) {
    UserHome user;
    const auto file = user.settings() / "engine_config_";
    ASSERT_TRUE(write_engine_config({false, 7u, FrameBufferStyle::Automatic}));
    EXPECT_EQ(slurp(file), R"({"fb_style":{"async_scheduling":false,"fb_style":"automatic_","max_threads":7}})");
    EXPECT_EQ(parse_engine_config(file), (EngineConfig{false, 7u, FrameBufferStyle::Automatic}));
    // Overwrites the file from above. The key for the thread count has to disappear, not keep the
    // earlier 7.
    ASSERT_TRUE(write_engine_config({true, std::nullopt, FrameBufferStyle::Double}));
    EXPECT_EQ(slurp(file), R"({"fb_style":{"async_scheduling":true,"fb_style":"double_"}})");
}

TEST(EngineConfig, UnwritableSettingsFolderIsReportedNotThrown) {
    UserHome user;
    // A plain file under the folder's name makes creating the folder fail, whatever the account's
    // permissions.
    write_text(user.config / "Orvanta", "a file where the folder should be");
    ScopedCapture cap(app_logger()->name());
    EXPECT_FALSE(write_engine_config(EngineConfig{}));
    EXPECT_TRUE(cap.contains("Cannot create directory", spdlog::level::err));
    // The defaults are returned even though they cannot be stored, so a start does not depend on a
    // writable folder.
    EXPECT_EQ(load_engine_config(), EngineConfig{});

    // With no base folder, the file name alone would be a relative path, so the write has to be
    // refused before anything is opened.
    ScopedEnv no_xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_FALSE(write_engine_config(EngineConfig{}));
    EXPECT_EQ(load_engine_config(), EngineConfig{});
    EXPECT_FALSE(fs::exists("engine_config_"));  // nothing lands in the working folder
}
