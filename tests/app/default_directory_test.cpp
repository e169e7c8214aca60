#include "app/backend/default_directory.hpp"

#include "support/temp_dir.hpp"
#include "support/user_home.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace fs = std::filesystem;
using namespace velmar::vosk;
using velmar::test::slurp;
using velmar::test::TempDir;
using velmar::test::UserHome;

namespace {

struct EditorConfig : UserHome {
    fs::path file = config / ".dodozivuzi" / ".config.json";
    fs::path desktop_work = home / "Desktop" / "dodozivuzi";

    void write(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    nlohmann::json stored() const { return nlohmann::json::parse(slurp(file)); }
};

}  // namespace

TEST(DefaultDirectory, StartUpKeepsAUsableFolderAndRepairsEverythingElse) {
    TempDir elsewhere;
    const std::string folder = elsewhere.path().string();  // exists, no trailing '/'
    const std::string fallback_cases[] = {
        "",                                                       // first start: empty file
        R"({"default_path": "/nowhere/at/all", "other": 1})",     // deleted folder
        R"({"default_path": 12})",                                // not a string
        "{ this is not json",                                     // corrupt
        R"([1, 2])",
    };
    for (const auto& text : fallback_cases) {
        EditorConfig user;
        if (!text.empty()) user.write(text);
        const std::string dir = read_default_path();
        EXPECT_EQ(dir, user.desktop_work.string() + "/") << text;
        EXPECT_TRUE(fs::is_directory(user.desktop_work));
        EXPECT_EQ(user.stored(), nlohmann::json({{"default_path", dir}})) << text;
        EXPECT_EQ(slurp(user.file), "{\n    \"default_path\": \"" + dir + "\"\n}\n");
    }
    {
        EditorConfig user;
        const std::string text = R"({"default_path": ")" + folder + R"(", "other": 1})";
        user.write(text);
        EXPECT_EQ(read_default_path(), folder);
        EXPECT_EQ(slurp(user.file), text);  // left alone
    }
    {
        EditorConfig user;  // a file, not a folder
        const auto file = elsewhere / "plain.txt";
        std::ofstream(file) << "x";
        user.write(R"({"default_path": ")" + file.string() + R"("})");
        EXPECT_EQ(read_default_path(), user.desktop_work.string() + "/");
    }
}

TEST(DefaultDirectory, SavingKeepsOtherMembersAndReportsFailures) {
    EditorConfig user;
    user.write(R"({"default_path": "/old/", "keep": [1, 2]})");
    std::string stored = "/old/";
    auto result = save_default_path(stored, "/media/shows");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(stored, "/media/shows/");
    EXPECT_EQ(user.stored(), nlohmann::json({{"default_path", "/media/shows/"}, {"keep", {1, 2}}}));

    EXPECT_THROW(save_default_path(stored, ""), std::out_of_range);
    EXPECT_EQ(stored, "/media/shows/");

    user.write("[1]");  // a JSON value of another kind: reported, memory already changed
    result = save_default_path(stored, "/media/other/");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(stored, "/media/other/");
    EXPECT_EQ(slurp(user.file), "[1]");
}

TEST(DefaultDirectory, AFailedSetIsShownToTheUser) {
    EditorConfig user;
    std::vector<std::string> shown;
    auto notify = [&](const std::string& title, const std::string& message, const std::string& button) {
        shown = {title, message, button};
    };
    DefaultDirectory dir("/start/");
    dir.set("/media/a", notify);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dir.get(), fs::path("/media/a/"));

    // The configuration folder is a file: no configuration file can be had.
    fs::remove_all(user.config / ".dodozivuzi");
    std::ofstream(user.config / ".dodozivuzi") << "x";
    dir.set("/media/b", notify);
    EXPECT_EQ(dir.text(), "/media/b/");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Default Directory Set Error");
    EXPECT_EQ(shown[2], "Done");
    EXPECT_EQ(shown[1].rfind("Error: ", 0), 0u);
}
