#include "utils/files/path_names.hpp"

#include <gtest/gtest.h>

#include <string_view>

using namespace velmar::utils;

TEST(PathNames, PlainFileNamesStayInsideTheirFolder) {
    const std::pair<std::string_view, bool> cases[] = {
        {"preset.json", true}, {".hidden", true}, {"", false},        {".", false},
        {"..", false},         {"a/b", false},    {"..\\up", false}, {std::string_view("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(is_plain_file_name(name), plain) << name;
}
