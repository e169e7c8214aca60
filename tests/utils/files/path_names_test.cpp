/*
 * Checks two rules on bare names: how a stem is cut from a file name, and which names count as a
 * plain file name without a way into another folder.
 */
#include "utils/files/path_names.hpp"

#include <gtest/gtest.h>

#include <string_view>

using namespace velmar::utils;

TEST(PathNames, StemDropsOnlyTheLastExtensionAndKeepsDotFilesWhole) {
    // The preset list stems file names and its labels stem once more.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Stage.Left.json", "Stage.Left"}, {"Stage.Left", "Stage"}, {"Stage", "Stage"},
        {"Stage.", "Stage"},               {".x", ".x"},            {".x.json", ".x"},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(file_stem(name), stem) << name;
}

TEST(PathNames, PlainFileNamesStayInsideTheirFolder) {
    // A backslash counts as a separator too, and the explicit length 3 carries the NUL in "a\0b"
    // into the check.
    const std::pair<std::string_view, bool> cases[] = {
        {"preset.json", true}, {".hidden", true}, {"", false},        {".", false},
        {"..", false},         {"a/b", false},    {"..\\up", false}, {std::string_view("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(is_plain_file_name(name), plain) << name;
}
