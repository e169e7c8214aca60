#include "app/command_line.hpp"
#include "app/hal_runtime.hpp"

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
