#include "app/app_loader.hpp"
#include "app/command_line.hpp"
#include "app/hal_runtime.hpp"
#include "support/temp_dir.hpp"
#include "utils/settings/app_folders.hpp"

#include <gtest/gtest.h>

using namespace velmar::vosk;

TEST(CommandLine, OnlyAWholeWbktPathBecomesTheStartWorkspace) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: no start workspace
    };
    const Case cases[] = {
        {"", nullptr},
        {"/shows/My Show.wbkt", "/shows/My Show.wbkt"},
        {"\"/shows/My Show.wbkt\"", "/shows/My Show.wbkt"},
        {"'/shows/My Show.wbkt'", "/shows/My Show.wbkt"},
        {"  /shows/show.wbkt  ", "/shows/show.wbkt"},
        {"\" /shows/show.wbkt \"", "/shows/show.wbkt"},
        {" \"/shows/show.wbkt\"", nullptr},  // blank before the quote: quotes stay
        {"/shows/SHOW.WBKT", nullptr},       // case counts
        {"/shows/show.wbkt/", nullptr},      // empty file name
        {"/shows/.wbkt", nullptr},           // a leading dot is no extension
        {"\"", nullptr},
        {"\"/a/show.wbkt'", nullptr},        // mismatched quotes stay
        {"/a/one.txt /b/two.wbkt", "/a/one.txt /b/two.wbkt"},  // one path, last component judged
        {"/a/one.wbkt /b/two.txt", nullptr},
        {"/a/show.wbkt\t", nullptr},         // tabs are not blanks
        {"C:\\Work\\show.wbkt", "C:\\Work\\show.wbkt"},
    };
    for (const auto& c : cases) {
        const auto entries = parse_command_line(c.text);
        if (c.expected == nullptr) {
            EXPECT_TRUE(entries.empty()) << "[" << c.text << "]";
        } else {
            ASSERT_EQ(entries.size(), 1u) << "[" << c.text << "]";
            EXPECT_EQ(entries[0], c.expected);
        }
    }
}

TEST(CommandLine, ExtensionsFollowTheLastComponent) {
    EXPECT_EQ(path_extension("a/b.c/d"), "");
    EXPECT_EQ(path_extension("a/.."), "");
    EXPECT_EQ(path_extension("a/."), "");
    EXPECT_EQ(path_extension("a/x.tar.wbkt"), ".wbkt");
    EXPECT_EQ(path_extension("a\\x.wbkt"), ".wbkt");
}

TEST(CommandLine, ArgumentsAreJoinedWithBlanks) {
    const char* argv[] = {"prog", "/shows/My", "Show.wbkt"};
    EXPECT_EQ(join_arguments(3, argv), "/shows/My Show.wbkt");
    EXPECT_EQ(join_arguments(1, argv), "");
}

// The program changes into its own folder, but a relative start path names a file of the folder
// it was started from; a text that is no ".wbkt" is kept to be reported, not dropped.
TEST(CommandLine, AStartPathIsTakenFromTheCallersFolder) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    velmar::test::TempDir caller;
    struct Case {
        const char* text;
        std::optional<fs::path> workspace, refused;
    };
    const Case cases[] = {
        {"shows/my.wbkt", caller / "shows/my.wbkt", std::nullopt},
        {"\"my show.wbkt\"", caller / "my show.wbkt", std::nullopt},
        {"/abs/show.wbkt", fs::path("/abs/show.wbkt"), std::nullopt},
        {"box.obj", std::nullopt, caller / "box.obj"},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fs::current_path(caller.path());
        const auto config = make_start_config(c.text);
        EXPECT_EQ(fs::current_path(), fs::path(velmar::utils::executable_dir()));
        EXPECT_EQ(config.workspace, c.workspace);
        EXPECT_EQ(config.refused, c.refused);
    }
    fs::current_path(before);
}

TEST(HalRuntime, TheTokenIsMadeOncePerProcessUntilShutdown) {
    const int before = hal_runtime_inits();
    EXPECT_TRUE(init_hal_runtime());
    EXPECT_TRUE(init_hal_runtime());
    EXPECT_EQ(hal_runtime_inits(), before + 1);
    EXPECT_TRUE(hal_runtime_active());
    EXPECT_TRUE(shutdown_hal_runtime());
    EXPECT_FALSE(hal_runtime_active());
    hal_runtime_atexit();  // nothing left to release
    EXPECT_FALSE(hal_runtime_active());
}
