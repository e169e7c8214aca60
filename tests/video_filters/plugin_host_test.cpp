// Loading the plug-in libraries of a folder, and making filters, panels and converters by name.
#include "plugins/support/frames.hpp"
#include "plugins/support/headless_imgui.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "video_filters/plugin_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using vosk::PluginManager;

// Takes a copy, so the caller's list keeps its order. Used where the order in which the folder
// yields its libraries must not matter.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Counts lines, not occurrences: a line that holds the text twice counts once.
std::size_t count_lines(const CaptureSink& sink, const std::string& text) {
    auto lines = sink.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const CapturedLine& line) {
        return line.message.find(text) != std::string::npos;
    }));
}

// The host's Dear ImGui allocator for one test, counting what goes through it.
std::atomic<int> counted_allocations{0};

// Dear ImGui takes plain function pointers, so the lambdas cannot capture anything and the counter
// has to live outside the class. The functions found at construction are put back at the end,
// which keeps later tests unaffected.
class CountingAllocator {
public:
    CountingAllocator() {
        ImGui::GetAllocatorFunctions(&alloc_, &free_, &user_);
        ImGui::SetAllocatorFunctions(
            [](size_t size, void*) {
                ++counted_allocations;
                return std::malloc(size);
            },
            [](void* p, void*) { std::free(p); });
    }
    ~CountingAllocator() { ImGui::SetAllocatorFunctions(alloc_, free_, user_); }

private:
    ImGuiMemAllocFunc alloc_ = nullptr;
    ImGuiMemFreeFunc free_ = nullptr;
    void* user_ = nullptr;
};

// Follows one host from loading to release. The captures are declared before the host so that they
// are still there to record its unloading.
TEST(PluginHost, LoadsTheBuiltPluginsHandsThemTheHostImGuiAndReleasesPluginsBeforeLibraries) {
    HeadlessImGui imgui;
    CountingAllocator allocator;
    ScopedCapture plugin_log("ZOridUzidud");
    ScopedCapture app_log(utils::app_logger()->name());

    // Held by pointer so that the test can release the host at a chosen moment and look at the log
    // afterwards.
    auto loaded = std::make_unique<LoadedHost>();
    auto& manager = loaded->host->manager();
    EXPECT_TRUE(manager.loaded());
    EXPECT_EQ(sorted(manager.plugin_names()),
              (std::vector<std::string>{"Chroma Plugin 3", "Crop Plugin 1", "Crop Plugin 2"}));
    EXPECT_TRUE(app_log.contains("Load Video Filters from " + built_plugin_dir.string(), spdlog::level::info));
    EXPECT_TRUE(plugin_log.contains("Added Dll " + kadrel_file.string(), spdlog::level::info));
    EXPECT_TRUE(plugin_log.contains("Added Plugin Crop Plugin 2", spdlog::level::info));
    ASSERT_EQ(loaded->host->flt_plugins().size(), 3u);
    EXPECT_EQ(manager.find_plugin("Crop Plugin 1")->name(), "Crop Plugin 1");

    // A panel drawn through its library lands in the host's window and allocates through the
    // host's functions: the library was handed both (its own context pointer would be null).
    auto panels = loaded->creator->exec_uis();
    auto element = loaded->creator->filter("Crop Filter");
    auto crop_panel = std::find_if(panels.begin(), panels.end(), [](auto& p) { return p->name() == "Crop Filter"; });
    // The search result is dereferenced inside the frame below, so the test must stop here if
    // there is no such panel.
    ASSERT_NE(crop_panel, panels.end());
    float before = 0;
    float after = 0;
    // Read just before the frame, so that earlier allocations do not count.
    const int allocations = counted_allocations;
    imgui.frame([&] {
        before = ImGui::GetCursorPosY();
        (*crop_panel)->exec_ui(element->filter.get());
        after = ImGui::GetCursorPosY();
    });
    // The cursor moves down only if the widgets were drawn in the host's current window; 20 pixels
    // rule out mere spacing.
    EXPECT_GT(after, before + 20);
    EXPECT_GT(counted_allocations.load(), allocations);

    // Panels and filters run code from the libraries, their destructors included, so they have to
    // go before the host unloads those libraries.
    panels.clear();
    element.reset();
    // Drops the loading messages, so the lines read next come from the release alone.
    plugin_log.sink().clear();
    loaded.reset();
    auto lines = plugin_log.sink().lines();
    // Three plug-ins and the closing message for the libraries make four lines.
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The names are
    // left open because the order of the plug-ins is not fixed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].message.rfind("Unload Plugin ", 0), 0u) << lines[i].message;
    // The last place matters: a plug-in destroyed after its library was unloaded would run code
    // that is no longer mapped.
    EXPECT_EQ(lines[3].message, "Unload all Dlls");
}

TEST(PluginHost, WithoutThePluginFolderTheHostIsEmptyAndEveryLookupFails) {
    TempDir tmp;
    // The path is only composed, never created.
    const auto missing = (tmp / "plugins" / "v_filters").string();
    ScopedCapture app_log(utils::app_logger()->name());
    vosk::FilterPluginHost host(nullptr, missing);
    EXPECT_TRUE(app_log.contains("Plugins Dir " + missing + " Does not exists", spdlog::level::info));
    EXPECT_FALSE(host.manager().loaded());
    EXPECT_TRUE(host.flt_plugins().empty());

    auto creator = vosk::vid::make_flt_creator(&host);
    EXPECT_TRUE(creator->exec_uis().empty());
    // Clears the loading messages, so exactly the two lines of the failed lookup remain to be
    // compared.
    app_log.sink().clear();
    try {
        creator->filter("Crop Filter");
        FAIL() << "no plug-in should make a filter";
    } catch (const std::runtime_error& error) {
        // The exception does not say which filter was asked for; only the log line adds the name.
        EXPECT_STREQ(error.what(), "Pluing Flt not available ");
    }
    auto lines = app_log.sink().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "Create Filter Crop Filter");
    EXPECT_EQ(lines[1].message, "Pluing Flt not available Crop Filter");
    EXPECT_EQ(lines[1].level, spdlog::level::err);

    // The default folder is the one beside the test program, which has no plug-ins.
    EXPECT_EQ(vosk::FilterPluginHost::plugins_dir(),
              (fs::path(utils::executable_dir()) / "plugins/v_filters").string());
}

// The folder holds one proper library and one example of each thing that must be passed over, so a
// single name in the result checks all the rules at once.
TEST(PluginManager, OnlyLoadableLibrariesWithCreateInTheFolderItselfAreAdded) {
    TempDir tmp;
    const auto dir = tmp / "v_filters";
    fs::create_directories(dir / "sub");
    fs::copy_file(kadrel_file, dir / "Kadrel.so");
    // A working library, left out only because its extension is in upper case.
    fs::copy_file(kadrel_2_file, dir / "Kadrel_2.SO");
    // Also a working library, but one level down: the folder is not searched recursively.
    fs::copy_file(vantis_3_file, dir / "sub" / "Vantis_3.so");
    fs::copy_file(no_create_file, dir / "NoCreate.so");
    // Passes the extension test and fails only when the loader opens it, unlike the .txt file,
    // which is never tried.
    std::ofstream(dir / "notes.so") << "not a library\n";
    std::ofstream(dir / "readme.txt") << "text\n";

    ScopedCapture plugin_log("ZOridUzidud");
    ScopedCapture dll_log("utilities");
    PluginManager manager(dir.string());
    manager.load_plugins({});
    EXPECT_TRUE(manager.loaded());
    // None of the refused files ends the loading: the good library is added wherever it comes in
    // the folder's order.
    EXPECT_EQ(manager.plugin_names(), std::vector<std::string>{"Crop Plugin 1"});
    // The text file named .so and the library without "create" each meet the loader's error.
    EXPECT_EQ(count_lines(dll_log.sink(), "DLL Error"), 2u);
    EXPECT_EQ(count_lines(plugin_log.sink(), "Added Dll"), 1u);
    EXPECT_EQ(count_lines(plugin_log.sink(), "Added Plugin"), 1u);
    // A library without "create" loads at first, yet it must not be announced as added.
    EXPECT_FALSE(plugin_log.contains("NoCreate"));
    EXPECT_FALSE(plugin_log.contains("readme"));

    // Loading again drops what was there before.
    manager.load_plugins({});
    // One name, not two: the second load replaces the first.
    EXPECT_EQ(manager.plugin_names(), std::vector<std::string>{"Crop Plugin 1"});

    // Called directly, the same rules give an empty result and a log line instead of an exception,
    // for a file here and for a folder below.
    EXPECT_EQ(manager.load_dll(dir / "readme.txt"), std::nullopt);
    EXPECT_TRUE(plugin_log.contains("No DLL " + (dir / "readme.txt").string(), spdlog::level::info));
    EXPECT_TRUE(manager.load_dir(tmp / "nowhere").empty());
    EXPECT_TRUE(plugin_log.contains("No Dir " + (tmp / "nowhere").string(), spdlog::level::info));

    // A file where the folder should be is not "missing": the walk's error reaches the caller.
    PluginManager on_file((dir / "readme.txt").string());
    // The path exists, so the check for a missing folder lets it through and the directory walk is
    // what throws.
    EXPECT_THROW(on_file.load_plugins({}), fs::filesystem_error);

    // After unloading, the manager is back to its empty state and can be asked for names without
    // harm.
    manager.unload();
    EXPECT_FALSE(manager.loaded());
    EXPECT_TRUE(manager.plugin_names().empty());
}

// Two copies of one library under different file names give two plug-ins that share a name.
TEST(PluginManager, PluginsOfTheSameNameAreAllLoadedButLookupsFindTheFirst) {
    TempDir tmp;
    fs::copy_file(kadrel_file, tmp / "A.so");
    fs::copy_file(kadrel_file, tmp / "B.so");
    ScopedCapture plugin_log("ZOridUzidud");
    PluginManager manager(tmp.path().string());
    manager.load_plugins({});
    EXPECT_EQ(manager.plugin_names(), (std::vector<std::string>{"Crop Plugin 1", "Crop Plugin 1"}));
    EXPECT_EQ(count_lines(plugin_log.sink(), "Added Plugin Crop Plugin 1"), 2u);
    auto plugins = manager.flt_plugins();
    ASSERT_EQ(plugins.size(), 2u);
    // The list has an entry for each loaded plug-in, but both entries are the same object, the
    // first of that name.
    EXPECT_EQ(plugins[0], plugins[1]);
    EXPECT_EQ(manager.find_plugin("Crop Plugin 1"), plugins[0]);

    // Differs from the real name by case, by a trailing blank and by a cut end: lookups neither
    // fold, trim nor match prefixes.
    for (const char* name : {"crop plugin 1", "Crop Plugin 1 ", "Crop Plugin"}) {
        try {
            manager.find_plugin(name);
            // Records the failure without leaving the loop, so the other names are still tried.
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), "Plugin " + std::string(name) + " not found");
        }
        EXPECT_TRUE(plugin_log.contains("Plugin " + std::string(name) + " not found", spdlog::level::err));
    }
}

TEST(PluginManager, LibraryFilesAreKnownByTheirExactExtension) {
    // The rules are those of std::filesystem::path: only the part from the last dot counts, so
    // Kadrel.so.1 has the extension .1, and a name that is just ".so" has none.
    const std::pair<const char*, bool> cases[] = {
        {"dir/Kadrel.so", true}, {"Kadrel.SO", false}, {"Kadrel.so.1", false}, {"Kadrel.dll", false},
        {"Kadrel", false},       {".so", false},       {"a.b.so", true},       {"so", false},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(PluginManager::is_dll(path), expected) << path;
}

using Creator = WithLoadedPlugins;

// Panels are compared with those the plug-ins make themselves, position by position, so the test
// holds for whatever order the folder gave.
TEST_F(Creator, ListsOnePanelPerPluginInHostOrderAndEachCallMakesNewOnes) {
    auto first = creator()->exec_uis();
    auto second = creator()->exec_uis();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    std::vector<std::string> names;
    auto plugins = loaded_->host->flt_plugins();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->name(), plugins[i]->create_exec_ui()->name());
        EXPECT_EQ(first[i]->name(), second[i]->name());
        // Both lists are alive at the same time, so different addresses really mean different
        // panels.
        EXPECT_NE(first[i].get(), second[i].get());
        names.push_back(first[i]->name());
    }
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"Color Filter", "Crop Filter", "Crop Filter 2"}));
}

// Each filter is recognised by what it does to a picture, which proves that the name led to the
// right plug-in and not just to some filter.
TEST_F(Creator, MakesTheNamedPluginsFilterEnabledUnderThatName) {
    // Each plug-in's filter shows itself on a 200 × 150 frame with its default settings.
    struct Case {
        const char* name;
        std::uint64_t width, height;  // after apply
        bool corner_blanked;          // pixel (150, 120) of the source
    };
    // The source pixel (150, 120) lies outside the default 100 × 100 rectangle: one crop blanks
    // it, the other cuts it off, and the colour filter leaves it alone.
    const Case cases[] = {
        {"Crop Filter", 200, 150, true},     // blanks outside (0, 0, 100, 100)
        {"Crop Filter 2", 100, 100, false},  // shrinks to (0, 0, 100, 100)
        {"Color Filter", 200, 150, false},   // keys black only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = creator()->filter(c.name);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->name, c.name);
        EXPECT_TRUE(element->enabled);
        auto frame = pattern_frame(200, 150);
        element->apply(&frame);
        EXPECT_EQ(frame.meta.size.width, c.width);
        EXPECT_EQ(frame.meta.size.height, c.height);
        // A frame shrunk to 100 × 100 has no pixel (150, 120), so the pixels are checked only
        // where the size was kept.
        if (c.width == 200) {
            EXPECT_EQ(pixel_at(frame, 150, 120) == Pixel{}, c.corner_blanked);
            // (10, 10) lies inside the default rectangle and must come through unchanged.
            EXPECT_EQ(pixel_at(frame, 10, 10), pattern_pixel(10, 10));
        }
    }
}

TEST_F(Creator, ConvertersComeFromThePluginOfThatPanelName) {
    auto element = creator()->filter("Crop Filter 2");
    auto writer = creator()->serializer("Crop Filter 2");
    // The writer borrows the filter, so `element` has to live until to_json has run.
    writer->filter = element->filter.get();
    const auto written = writer->to_json();
    // These are the default settings of a new filter, the same 100 × 100 rectangle the previous
    // test saw on the picture.
    EXPECT_EQ(written, (nlohmann::json{{"Top_Left_x", 0}, {"Top_Left_y", 0}, {"Crop_Dim_x", 100}, {"Crop_Dim_y", 100}}));

    auto reader = creator()->deserializer("Color Filter");
    // The colour is a nested object, unlike the flat crop settings: each plug-in's reader defines
    // its own format.
    reader->from_json({{"lower_color", {{"R", 0}, {"G", 255}, {"B", 0}}}, {"tolerance", 0}});
    EXPECT_TRUE(reader->take_filter());
}

// Filter, writer and reader must refuse the same names. "Crop Filter 3" and "Crop" would slip
// through a prefix match, and the empty name would match everything.
TEST_F(Creator, NamesMatchExactly) {
    for (const char* name : {"crop filter", "Crop Filter ", "Crop", "Crop Filter 3", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(creator()->filter(name), std::runtime_error);
        EXPECT_THROW(creator()->serializer(name), std::runtime_error);
        EXPECT_THROW(creator()->deserializer(name), std::runtime_error);
    }
}

}  // namespace
}  // namespace velmar::test
