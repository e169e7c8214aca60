/*
 * Checks where the settings, log, configuration and work folders are placed, and the helpers that
 * test paths and file names. Locations follow from XDG_CONFIG_HOME and HOME, which UserHome and
 * ScopedEnv replace for the length of a scope. Functions that must create something return an
 * empty optional on failure and log a warning. Log texts and levels are part of what is checked,
 * through a capture on the program logger.
 */
#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/path_checks.hpp"

#include "support/user_home.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace velmar::utils;
using velmar::test::ScopedCapture;
using velmar::test::ScopedEnv;
using velmar::test::slurp;
using velmar::test::TempDir;
using velmar::test::UserHome;

namespace {

using velmar::test::write_text;

}  // namespace

TEST(AppFolders, ApplicationDataFollowsXdgThenHome) {
    UserHome user;
    EXPECT_EQ(appdata_dir(), user.config);
    EXPECT_EQ(app_settings_dir(), user.config / "Orvanta");
    EXPECT_FALSE(fs::exists(app_settings_dir()));  // not created by asking

    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
        EXPECT_EQ(appdata_dir(), user.home / ".config");
    }
    {
        ScopedEnv no_xdg("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(appdata_dir(), user.home / ".config");
        // With HOME gone too there is nothing left to build a path from. appdata_dir() then gives
        // an empty path, and the functions built on it give no value instead of a path relative to
        // the working folder.
        ScopedEnv no_home("HOME", std::nullopt);
        ScopedCapture cap(app_logger()->name());
        EXPECT_TRUE(appdata_dir().empty());
        EXPECT_TRUE(cap.contains("Cannot read path for AppData Path", spdlog::level::warn));
        EXPECT_FALSE(log_file_path().has_value());
        EXPECT_TRUE(cap.contains("Cannot read default config path from Windows", spdlog::level::warn));
        EXPECT_FALSE(default_work_dir().has_value());
        EXPECT_TRUE(cap.contains("Cannot read default path from Windows", spdlog::level::warn));
    }
}

TEST(AppFolders, LogFilePathCreatesFoldersAndEmptyFile) {
    UserHome user;
    ScopedCapture cap(app_logger()->name());
    // Asking for the path also creates the folders and the file, unlike app_settings_dir(), which
    // only names its folder.
    auto path = log_file_path();
    ASSERT_TRUE(path.has_value());
    const auto log_dir = user.config / ".dodozivuzi" / ".voskeditorlog";
    EXPECT_EQ(fs::path(*path), log_dir / ".dodozivuzi.log");
    EXPECT_TRUE(fs::is_regular_file(*path));
    EXPECT_EQ(fs::file_size(*path), 0u);
    // The outer folder and the log folder inside it are reported separately, each with its own
    // message.
    EXPECT_TRUE(cap.contains("Created default config directory", spdlog::level::debug));
    EXPECT_TRUE(cap.contains("Created directory " + log_dir.string(), spdlog::level::debug));

    // A later start keeps the existing log and configuration file as they are.
    write_text(*path, "earlier lines\n");
    auto config = config_file_path();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(fs::path(*config), user.config / ".dodozivuzi" / ".config.json");
    EXPECT_TRUE(cap.contains("Config file created successfully", spdlog::level::debug));
    write_text(*config, R"({"default_path":"x"})");
    // Emptied so that the check for "Created" below sees only what the second round of calls logs.
    cap.sink().clear();
    EXPECT_EQ(log_file_path(), path);
    EXPECT_EQ(config_file_path(), config);
    // Creating the file must not truncate one that exists: opening it for plain output would lose
    // the earlier lines at every start.
    EXPECT_EQ(slurp(*path), "earlier lines\n");
    EXPECT_EQ(slurp(*config), R"({"default_path":"x"})");
    EXPECT_FALSE(cap.contains("Created"));
}

TEST(AppFolders, ConfigFileThatCannotBeCreatedGivesNone) {
    UserHome user;
    // A folder of that name makes opening the file fail even when the tests run as root, which
    // removed write permission would not.
    fs::create_directories(user.config / ".dodozivuzi" / ".config.json");  // a folder in its place
    ScopedCapture cap(app_logger()->name());
    EXPECT_FALSE(config_file_path().has_value());
    EXPECT_TRUE(cap.contains("Cannot create config file", spdlog::level::warn));
}

TEST(AppFolders, NonLatinAndMissingConfigHome) {
    TempDir root;
    const auto config = root / "Ωμέγα-設定";  // not made yet, like ~/.config on a fresh account
    ScopedEnv xdg("XDG_CONFIG_HOME", config.string());
    // Has to create the missing configuration home as well, and its non-ASCII name has to come
    // back unchanged as UTF-8.
    auto path = log_file_path();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, (config / ".dodozivuzi" / ".voskeditorlog" / ".dodozivuzi.log").string());
    EXPECT_TRUE(fs::is_regular_file(fs::path(*path)));
}

TEST(AppFolders, DefaultWorkDirOnTheXdgDesktop) {
    UserHome user;
    // The comment line and the documents entry have to be passed over, and the literal $HOME in
    // the value replaced: "$HOME/Schreibtisch" becomes Schreibtisch under user.home.
    write_text(user.config / "user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    ScopedCapture cap(app_logger()->name());
    auto dir = default_work_dir();
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(fs::path(*dir), user.home / "Schreibtisch" / "dodozivuzi");
    EXPECT_TRUE(fs::is_directory(*dir));
    EXPECT_TRUE(cap.contains("Created directory " + *dir, spdlog::level::debug));

    // Without this file the desktop is taken to be Desktop under the home folder.
    fs::remove(user.config / "user-dirs.dirs");
    EXPECT_EQ(fs::path(*default_work_dir()), user.home / "Desktop" / "dodozivuzi");
}

TEST(AppFolders, ExecutableDirIsTheTestProgramFolder) {
    ScopedCapture cap(app_logger()->name());
    // The kernel keeps this link to the running program, so the expected folder depends neither on
    // the working folder nor on how the program was started.
    const auto exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(executable_dir(), exe.parent_path().string());
    EXPECT_TRUE(cap.contains("Executable Path is " + exe.string(), spdlog::level::info));
}

TEST(PathChecks, WriteAccessProbeLeavesExistingTestFileAlone) {
    TempDir dir;
    // A name that a write probe could easily pick for itself. The check may neither overwrite nor
    // delete a file that was there before it.
    write_text(dir / "test.txt", "the user's own notes");
    ScopedCapture cap(app_logger()->name());
    EXPECT_TRUE(check_write_access(dir.path().string()));
    EXPECT_EQ(slurp(dir / "test.txt"), "the user's own notes");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // probe removed
    EXPECT_TRUE(cap.contains("Write access present for " + dir.path().string(), spdlog::level::debug));
}

TEST(PathChecks, WriteAccessRefused) {
    TempDir dir;
    write_text(dir / "plain_file", "x");
    // Two ways in which a probe file cannot be created: the folder does not exist, or the path
    // names a plain file. Both hold for root too, so the test does not depend on the account it
    // runs under.
    for (const auto& folder : {dir / "missing", dir / "plain_file"}) {
        ScopedCapture cap(app_logger()->name());
        EXPECT_FALSE(check_write_access(folder.string())) << folder;
        EXPECT_TRUE(cap.contains("Do not have write access to " + folder.string(), spdlog::level::warn));
    }
}

TEST(PathChecks, RegularFile) {
    TempDir dir;
    write_text(dir / "a.json", "{}");
    const std::string file = (dir / "a.json").string(), folder = dir.path().string(),
                      missing = (dir / "none.json").string();
    ScopedCapture cap(app_logger()->name());
    auto ok = check_regular_file(file);
    // On success the message is empty; on failure it holds the reason, with the path in front,
    // ready to be shown.
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.message, "");
    auto not_regular = check_regular_file(folder);
    EXPECT_FALSE(not_regular.ok);
    EXPECT_EQ(not_regular.message, folder + " is not a regular file");
    auto absent = check_regular_file(missing);
    EXPECT_FALSE(absent.ok);
    EXPECT_EQ(absent.message, missing + " does not exist");
    EXPECT_TRUE(cap.contains(missing + " does not exist", spdlog::level::warn));
}

TEST(PathChecks, VerifyFileName) {
    struct Case {
        std::string name;
        std::vector<std::string> allowed;
        bool ok;
        std::string message;
        spdlog::level::level_enum level;
    };
    // The extension is compared with case, so .WBKT is refused, and only the last one counts:
    // my.show.json passes as .json. The name ".." has no extension and fails like "show". An empty
    // name has a message of its own. The name with braces checks that it is logged as plain text
    // and not taken for a format string. The two blanks after .wbkt belong to the expected
    // message.
    const std::vector<Case> cases{
        {"show.wbkt", {".wbkt"}, true, "File Name show.wbkt OK", spdlog::level::debug},
        {"show.WBKT", {".wbkt"}, false, "Only .wbkt  files are supported. Change Filename", spdlog::level::warn},
        {"show", {".wbkt"}, false, "Only .wbkt  files are supported. Change Filename", spdlog::level::warn},
        {"my.show.json", {".json"}, true, "File Name my.show.json OK", spdlog::level::debug},
        {"..", {".wbkt"}, false, "Only .wbkt  files are supported. Change Filename", spdlog::level::warn},
        {"", {".json"}, false, "Filename cannot be empty", spdlog::level::warn},
        {"{}.sub_grp", {".sub_grp"}, true, "File Name {}.sub_grp OK", spdlog::level::debug},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message left by an earlier case cannot satisfy the
        // check.
        ScopedCapture cap(app_logger()->name());
        auto result = verify_file_name(c.name, c.allowed);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_TRUE(cap.contains(c.message, c.level)) << c.name;
    }
}
