/*
 * Runs the preset store against real temporary folders and checks both what its calls return and
 * what is on the disk afterwards. The store asks for the workspace through a callback, so
 * assigning the optional between two calls moves the same store to another folder. Tests that look
 * at the log install their capture before the calls they judge.
 */
#include "app/backend/filter_preset_store.hpp"

#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using namespace velmar::vosk;
using velmar::test::ScopedCapture;
using velmar::test::slurp;
using velmar::test::TempDir;

namespace {

// The callback reads `workspace` through `this`, so a Presets has to stay where it was built: a
// store in a copy would still read the first object's workspace.
struct Presets {
    TempDir root;
    std::optional<fs::path> workspace;
    FltSaveResource store{[this] { return workspace; }};
};

// Lets a listing be compared whole without relying on the order in which the store returns it.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(FilterPresetStore, WithoutAWorkspaceNothingIsStored) {
    Presets p;
    ScopedCapture cap(velmar::utils::app_logger()->name());
    EXPECT_TRUE(p.store.list().empty());
    const auto saved = p.store.save("a.json", "{}");
    EXPECT_FALSE(saved.ok);
    // The whole message is compared: with no workspace, no cause follows the name, unlike after a
    // failed write.
    EXPECT_EQ(saved.message, "Error in Writing for Path a.json");
    EXPECT_EQ(p.store.load("a.json").error, "Error in getting Load");
    EXPECT_EQ(p.store.remove("a.json").message, "Error in Removing File a.json");
    EXPECT_TRUE(cap.sink().lines().empty());
}

TEST(FilterPresetStore, FilesFollowTheOpenWorkspace) {
    Presets p;
    p.workspace = p.root / "one" / "workspace";
    // The test creates neither the workspace nor the preset folder, so the first save has to make
    // the whole path.
    ASSERT_TRUE(p.store.save("warm.json", R"({"k":1})").ok);
    EXPECT_EQ(slurp(*p.workspace / "filter_presets" / "warm.json"), R"({"k":1})");
    ASSERT_TRUE(p.store.save("def_val.def__", "0").ok);
    // Listing filters by neither extension nor type: a subfolder is returned beside the files.
    fs::create_directory(*p.workspace / "filter_presets" / "stray");
    EXPECT_EQ(sorted(p.store.list()), (std::vector<std::string>{"def_val.def__", "stray", "warm.json"}));
    const auto loaded = p.store.load("warm.json");
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.value, R"({"k":1})");

    // A workspace without presets is the normal case: no error for its missing folder. A folder
    // that cannot be listed (here a file in its place) is one.
    p.workspace = p.root / "two";
    {
        ScopedCapture cap(velmar::utils::app_logger()->name());
        EXPECT_TRUE(p.store.list().empty());
        EXPECT_TRUE(cap.contains("Dir Path not available for List Paths", spdlog::level::debug));
        for (const auto& line : cap.sink().lines()) EXPECT_LT(line.level, spdlog::level::warn) << line.message;
    }
    p.workspace = p.root / "three";
    velmar::test::write_text(*p.workspace / "filter_presets", "not a folder");
    {
        ScopedCapture cap(velmar::utils::app_logger()->name());
        EXPECT_TRUE(p.store.list().empty());
        EXPECT_TRUE(cap.contains("Error in List Paths", spdlog::level::err));
    }
    EXPECT_FALSE(p.store.load("warm.json").ok);
    p.workspace = p.root / "one" / "workspace";
    EXPECT_TRUE(p.store.remove("warm.json").ok);
    // Removing a name that is already gone counts as a failure, not as a silent success.
    EXPECT_FALSE(p.store.remove("warm.json").ok);
}

TEST(FilterPresetStore, NamesCannotReachOutsideThePresetFolder) {
    Presets p;
    p.workspace = p.root / "ws";
    std::ofstream(p.root / "victim.json") << "keep";
    // With the folder present, "../../victim.json" leads from ws/filter_presets to the real
    // victim.json, so a refusal must come from the name and not from a missing path.
    fs::create_directories(*p.workspace / "filter_presets");
    for (const char* name : {"../../victim.json", "../x.json", "sub/x.json", "..", ".", "", "/tmp/x.json"}) {
        EXPECT_FALSE(p.store.save(name, "bad").ok) << name;
        EXPECT_FALSE(p.store.load(name).ok) << name;
        EXPECT_FALSE(p.store.remove(name).ok) << name;
    }
    EXPECT_EQ(slurp(p.root / "victim.json"), "keep");
}

TEST(FilterPresetStore, AFailedWriteIsReported) {
    Presets p;
    p.workspace = p.root / "ws";
    fs::create_directories(p.root / "ws");
    std::ofstream(p.root / "ws" / "filter_presets") << "a file where the folder should be";
    const auto saved = p.store.save("a.json", "{}");
    EXPECT_FALSE(saved.ok);
    // Searching backwards from position 0 makes this a starts-with test, which leaves the wording
    // of the cause open.
    EXPECT_EQ(saved.message.rfind("Error in Writing for Path a.json ", 0), 0u);
}
