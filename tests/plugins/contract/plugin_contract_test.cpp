// The contract as the host sees it, the same for the three libraries: loading, names, the one
// export, the JSON converters' ownership rules and the Dear ImGui hand-over.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "plugins/support/frames.hpp"
#include "plugins/support/headless_imgui.hpp"
#include "plugins/support/loaded_plugin.hpp"

namespace velmar::test {
namespace {

struct LibraryNames {
    const char* file;
    const char* plugin;
    const char* panel;
    const char* serializer;
    const char* deserializer;
    // Valid settings of this library's filter.
    const char* settings;
    // The same with one key removed, and that key.
    const char* settings_without_key;
    const char* missing_key;
};

const LibraryNames libraries[] = {
    {VELMAR_KADREL_FILE, "Crop Plugin 1", "Crop Filter", "Crop Filter Serializer",
     "Crop Filter Deserialize",
     R"({"Top_Left_x": 10, "Top_Left_y": 20, "Crop_Dim_x": 30, "Crop_Dim_y": 40})",
     R"({"Top_Left_x": 10, "Top_Left_y": 20, "Crop_Dim_x": 30})", "Crop_Dim_y"},
    {VELMAR_VANTIS_3_FILE, "Chroma Plugin 3", "Color Filter", "Color Filter",
     "Color Filter Deserialize", R"({"lower_color": {"R": 10, "G": 20, "B": 30}, "tolerance": 7})",
     R"({"lower_color": {"R": 10, "B": 30}, "tolerance": 7})", "G"},
    {VELMAR_KADREL_2_FILE, "Crop Plugin 2", "Crop Filter 2", "Crop Filter 2 Serializer",
     "Crop Filter 2 Deserialize",
     R"({"Top_Left_x": 1, "Top_Left_y": 2, "Crop_Dim_x": 3, "Crop_Dim_y": 4})",
     R"({"Top_Left_y": 2, "Crop_Dim_x": 3, "Crop_Dim_y": 4})", "Top_Left_x"},
};

void PrintTo(const LibraryNames& names, std::ostream* out) { *out << names.plugin; }

class PluginContract : public ::testing::TestWithParam<LibraryNames> {};

std::string library_label(const ::testing::TestParamInfo<LibraryNames>& info) {
    std::string name = info.param.plugin;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

nlohmann::json settings_of(v_filter::FltPlugin& plugin, v_filter::ImageFilter* filter) {
    auto serializer = plugin.create_serializer();
    serializer->filter = filter;
    return serializer->to_json();
}

TEST_P(PluginContract, LoadsAsTheHostLoadsItAndNamesEveryObject) {
    const LibraryNames& names = GetParam();
    LoadedPlugin loaded = load_plugin(names.file);
    ASSERT_TRUE(loaded.plugin);
    EXPECT_EQ(loaded.plugin->name(), names.plugin);
    v_filter::FltPlugin& plugin = loaded.flt();

    EXPECT_TRUE(plugin.create_filter());
    auto panel = plugin.create_exec_ui();
    EXPECT_EQ(panel->name(), names.panel);
    auto serializer = plugin.create_serializer();
    EXPECT_EQ(serializer->name, names.serializer);
    EXPECT_EQ(serializer->filter, nullptr);
    EXPECT_TRUE(serializer->to_json().is_null());
    auto deserializer = plugin.create_deserializer();
    EXPECT_EQ(deserializer->name, names.deserializer);
    EXPECT_EQ(deserializer->take_filter(), nullptr);
}

TEST_P(PluginContract, ExportsOnlyCreate) {
    LoadedPlugin loaded = load_plugin(GetParam().file);
    // Neither the library's own code nor its private Dear ImGui may be reachable by name: the
    // host's Dear ImGui and the other libraries' classes have the same names.
    for (const char* hidden : {"_ZN6velmar8v_filter13create_pluginEv",
                               "_ZN5ImGui17SetCurrentContextEP12ImGuiContext", "GImGui"}) {
        EXPECT_EQ(loaded.library->symbol(hidden), nullptr) << hidden;
    }
}

TEST_P(PluginContract, DeserializerBuildsKeepsAndHandsOverFilters) {
    const LibraryNames& names = GetParam();
    LoadedPlugin loaded = load_plugin(names.file);
    v_filter::FltPlugin& plugin = loaded.flt();
    const auto settings = nlohmann::json::parse(names.settings);

    auto deserializer = plugin.create_deserializer();
    deserializer->from_json(settings);
    auto taken = deserializer->take_filter();
    ASSERT_TRUE(taken);
    EXPECT_EQ(settings_of(plugin, taken.get()), settings);
    EXPECT_EQ(deserializer->take_filter(), nullptr);

    // Two reads in a row keep the second filter only (the first is destroyed, not leaked).
    auto defaults = settings_of(plugin, plugin.create_filter().get());
    deserializer->from_json(defaults);
    deserializer->from_json(settings);
    EXPECT_EQ(settings_of(plugin, deserializer->take_filter().get()), settings);

    // A failed read keeps what was held.
    deserializer->from_json(defaults);
    try {
        deserializer->from_json(nlohmann::json::parse(names.settings_without_key));
        FAIL() << "a missing key was accepted";
    } catch (const nlohmann::json::out_of_range& e) {
        EXPECT_EQ(e.id, 403);
        EXPECT_NE(std::string(e.what()).find(std::string("key '") + names.missing_key +
                                             "' not found"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(settings_of(plugin, deserializer->take_filter().get()), defaults);

    // A fresh deserializer still holds nothing after a failure; a deserializer destroyed while
    // holding a filter destroys it (the leak checker of the sanitizer run sees it otherwise).
    auto fresh = plugin.create_deserializer();
    EXPECT_THROW(fresh->from_json(nlohmann::json::parse(names.settings_without_key)),
                 nlohmann::json::out_of_range);
    EXPECT_EQ(fresh->take_filter(), nullptr);
    fresh->from_json(settings);
}

TEST_P(PluginContract, SerializerNeverOwnsItsFilter) {
    LoadedPlugin loaded = load_plugin(GetParam().file);
    v_filter::FltPlugin& plugin = loaded.flt();
    auto filter = plugin.create_filter();
    {
        auto serializer = plugin.create_serializer();
        serializer->filter = filter.get();
        EXPECT_TRUE(serializer->to_json().is_object());
    }
    // Still alive and usable after the serializer is gone.
    utils::Image frame = pattern_frame(8, 8);
    filter->apply(frame);
    EXPECT_TRUE(settings_of(plugin, filter.get()).is_object());
}

TEST_P(PluginContract, NumbersOfAnyKindAreReadAndOtherValuesRefused) {
    const LibraryNames& names = GetParam();
    LoadedPlugin loaded = load_plugin(names.file);
    v_filter::FltPlugin& plugin = loaded.flt();
    const auto settings = nlohmann::json::parse(names.settings);

    // Booleans and floating-point numbers count as numbers; a float is cut towards zero.
    auto as_float = settings;
    auto as_bool = settings;
    nlohmann::json* slot = as_float.contains("tolerance") ? &as_float["tolerance"]
                                                          : &as_float["Crop_Dim_y"];
    const auto original = slot->get<std::int64_t>();
    *slot = static_cast<double>(original) + 0.9;
    auto deserializer = plugin.create_deserializer();
    deserializer->from_json(as_float);
    EXPECT_EQ(settings_of(plugin, deserializer->take_filter().get()), settings);

    (as_bool.contains("tolerance") ? as_bool["tolerance"] : as_bool["Crop_Dim_y"]) = true;
    deserializer->from_json(as_bool);
    const auto read_bool = settings_of(plugin, deserializer->take_filter().get());
    EXPECT_EQ((read_bool.contains("tolerance") ? read_bool["tolerance"] : read_bool["Crop_Dim_y"]),
              1);

    auto as_text = settings;
    (as_text.contains("tolerance") ? as_text["tolerance"] : as_text["Crop_Dim_y"]) = "12";
    try {
        deserializer->from_json(as_text);
        FAIL() << "a text was read as a number";
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_EQ(e.id, 302);
        EXPECT_NE(std::string(e.what()).find("type must be number, but is string"),
                  std::string::npos)
            << e.what();
    }
}

// The host's allocator, counting what the library allocates through it.
std::atomic<int> plugin_allocations{0};
void* counting_alloc(size_t size, void*) {
    ++plugin_allocations;
    return std::malloc(size);
}
void counting_free(void* p, void*) { std::free(p); }

TEST_P(PluginContract, PanelDrawsIntoTheHostContextThroughTheHostAllocator) {
    LoadedPlugin loaded = load_plugin(GetParam().file);
    v_filter::FltPlugin& plugin = loaded.flt();
    HeadlessImGui ui;
    plugin.set_imgui_context(ui.context());
    plugin_allocations = 0;
    plugin.set_imgui_allocators(&counting_alloc, &counting_free, nullptr);

    auto filter = plugin.create_filter();
    auto panel = plugin.create_exec_ui();
    float before = 0;
    float after = 0;
    ui.frame([&] {
        before = ImGui::GetCursorPosY();
        panel->exec_ui(filter.get());
        after = ImGui::GetCursorPosY();
    });
    // The panel's items were laid out in the host's open window...
    EXPECT_GT(after, before + 20);
    // ...and what the library's Dear ImGui allocated came from the host's functions.
    EXPECT_GT(plugin_allocations.load(), 0);
    // Back to the default allocator before the context goes: it frees what it allocated.
    plugin.set_imgui_allocators(
        [](size_t size, void*) { return std::malloc(size); }, [](void* p, void*) { std::free(p); },
        nullptr);
}

INSTANTIATE_TEST_SUITE_P(Libraries, PluginContract, ::testing::ValuesIn(libraries), library_label);

}  // namespace
}  // namespace velmar::test
