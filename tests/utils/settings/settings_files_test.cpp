/*
 * Checks the two small settings files, win_settings and offline_models, which follow the same
 * rules. Reading a missing file creates it with the default; reading a malformed one logs an
 * error, gives the default and leaves the file alone. Writers return false on failure.
 */
#include "utils/logging/app_logger.hpp"
#include "support/temp_dir.hpp"
#include "utils/settings/offline_models.hpp"
#include "utils/settings/win_settings.hpp"

#include "support/user_home.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace velmar::utils;
using velmar::test::ScopedCapture;
using velmar::test::slurp;
using velmar::test::UserHome;

namespace {

using velmar::test::write_text;

}  // namespace

TEST(WinSettings, MissingFileIsCreatedWithTrue) {
    UserHome user;  // no settings folder yet
    EXPECT_TRUE(read_win_settings());
    EXPECT_EQ(slurp(user.settings() / "win_settings"), R"({"dx_capture":true})");
    ASSERT_TRUE(write_win_settings(false));
    EXPECT_EQ(slurp(user.settings() / "win_settings"), R"({"dx_capture":false})");
    EXPECT_FALSE(read_win_settings());
}

TEST(OfflineModels, MissingFileIsCreatedWithDefault) {
    UserHome user;
    const auto file = user.settings() / "offline_models";
    const auto fallback = user.settings() / "models_cache";
    EXPECT_EQ(read_offline_models(), fallback);
    // The path is pasted in without escaping, which matches the written JSON as long as it holds
    // no quote, backslash or control character.
    EXPECT_EQ(slurp(file), R"({"location_path":")" + fallback.string() + R"("})");
    EXPECT_FALSE(fs::exists(fallback));  // the models folder itself is made by its user

    // Blanks and non-ASCII letters have to survive the way into JSON and back.
    const fs::path chosen = user.home / "Modelle für Ωμέγα";
    ASSERT_TRUE(write_offline_models(chosen));
    EXPECT_EQ(read_offline_models(), chosen);
    ASSERT_TRUE(reset_offline_models());
    EXPECT_EQ(read_offline_models(), fallback);
}

TEST(SettingsFiles, MalformedFilesReadAsDefaultsAndStay) {
    // Each text is bad for both files: empty, cut short, wrong value types, the expected key
    // missing, and an array where an object belongs.
    const std::vector<std::string> bad{"", "{", R"({"dx_capture":"yes","location_path":7})", R"({"other":1})", "[true]"};
    for (const auto& text : bad) {
        UserHome user;
        write_text(user.settings() / "win_settings", text);
        write_text(user.settings() / "offline_models", text);
        ScopedCapture cap(app_logger()->name());
        EXPECT_TRUE(read_win_settings()) << text;
        EXPECT_EQ(read_offline_models(), user.settings() / "models_cache") << text;
        // One error line for each of the two reads.
        EXPECT_EQ(cap.sink().lines().size(), 2u) << text;
        EXPECT_TRUE(cap.contains("Cannot read", spdlog::level::err)) << text;
        EXPECT_EQ(slurp(user.settings() / "win_settings"), text);
        EXPECT_EQ(slurp(user.settings() / "offline_models"), text);
    }
}

TEST(SettingsFiles, WritersReportFailure) {
    UserHome user;
    write_text(user.config / "Orvanta", "a file where the folder should be");
    ScopedCapture cap(app_logger()->name());
    EXPECT_FALSE(write_win_settings(true));
    EXPECT_FALSE(write_offline_models(user.home));
    EXPECT_FALSE(reset_offline_models());
    // Reading still gives the defaults when the file can be neither found nor created.
    EXPECT_TRUE(read_win_settings());
    EXPECT_EQ(read_offline_models(), user.settings() / "models_cache");
    EXPECT_TRUE(cap.contains("Cannot create directory", spdlog::level::err));

    // A path that is not valid UTF-8 cannot go into JSON text.
    fs::remove(user.config / "Orvanta");
    // The byte 0xff does not occur in UTF-8, though Linux allows it in file names. The blocking
    // file is gone by now, so this failure comes from the JSON text and is logged as "Cannot
    // write", not as a folder error.
    EXPECT_FALSE(write_offline_models(user.home / std::string("bad\xff")));
    EXPECT_TRUE(cap.contains("Cannot write", spdlog::level::err));
}
