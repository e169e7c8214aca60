// The video-filter block of the "Video Player" window and its popups, driven frame by frame.
#include "engine/scene/game_scene.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/windows/video_filter_controls.hpp"
#include "utils/logging/app_logger.hpp"
#include "video_filters/memory_resources.hpp"
#include "video_filters/video_filter.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace velmar::ui {
namespace {

using velmar::test::MemoryResources;
using velmar::test::ScopedCapture;
using vosk::vid::TVideoFilter;

// Adds its setting to the first byte; its panel counts the frames it was drawn.
class StepFilter final : public v_filter::ImageFilter {
public:
    // The sum is formed as an int and cut back to one byte, so it wraps: 255 with a step of 1
    // becomes 0.
    void apply(utils::Image& frame) override { frame.data[0] = static_cast<std::uint8_t>(frame.data[0] + step); }
    int step = 1;
};

class StepPanel final : public v_filter::IFilterExecUI {
public:
    explicit StepPanel(std::string name, std::vector<v_filter::ImageFilter*>& drawn) : name_(std::move(name)), drawn_(drawn) {}
    // Keeps the address without reading the filter. Nothing clears the list, so entries add up
    // over frames.
    void exec_ui(v_filter::ImageFilter* filter) override { drawn_.push_back(filter); }
    std::string name() const override { return name_; }

private:
    std::string name_;
    std::vector<v_filter::ImageFilter*>& drawn_;
};

class StepWriter final : public v_filter::IFilterSerializer {
public:
    // The cast is unchecked; it holds because StepCreator puts a StepFilter into each filter it
    // makes. The filter member must be set before the call.
    nlohmann::json to_json() override { return {{"step", static_cast<StepFilter*>(filter)->step}}; }
};

class StepReader final : public v_filter::IFilterDeserializer {
public:
    void from_json(const nlohmann::json& value) override {
        // The new filter is handed over last: if "step" is missing or holds text, the JSON library
        // throws first and the filter member keeps its old value.
        auto made = std::make_unique<StepFilter>();
        made->step = value.at("step").get<int>();
        filter = std::move(made);
    }
};

class StepCreator final : public vosk::vid::IFltCreator {
public:
    explicit StepCreator(std::vector<v_filter::ImageFilter*>& drawn) : drawn_(drawn) {}
    std::vector<std::unique_ptr<v_filter::IFilterExecUI>> exec_uis() override {
        std::vector<std::unique_ptr<v_filter::IFilterExecUI>> panels;
        panels.push_back(std::make_unique<StepPanel>("Crop Filter", drawn_));
        panels.push_back(std::make_unique<StepPanel>("Chroma Key", drawn_));
        return panels;
    }
    // The name only labels the result: whatever it is, a StepFilter goes inside, and the last
    // argument starts it enabled. That is why the serializer and deserializer can ignore their
    // argument.
    std::unique_ptr<TVideoFilter> filter(std::string_view name) override {
        return std::make_unique<TVideoFilter>(std::string(name), std::make_unique<StepFilter>(), true);
    }
    std::unique_ptr<v_filter::IFilterSerializer> serializer(std::string_view) override {
        return std::make_unique<StepWriter>();
    }
    std::unique_ptr<v_filter::IFilterDeserializer> deserializer(std::string_view) override {
        return std::make_unique<StepReader>();
    }

private:
    std::vector<v_filter::ImageFilter*>& drawn_;
};

// Rebuilds the ID ImGui gives a widget drawn inside PushID(row): the row's bytes are hashed with
// the window's ID as seed, then the label with that result. The "Enable" boxes of rows 0 and 1
// thus get different IDs. One more pushed level around the widget would make this miss it.
ImGuiID pushed_id(ImGuiID seed, int row, const char* label) {
    const ImGuiID inner = ImHashData(&row, sizeof(row), seed);
    return ImHashStr(label, 0, inner);
}

// Members are built in declaration order and later ones use earlier ones: creator keeps a
// reference to drawn, host takes popups, creator and panels, and component takes source.
// Reordering them would hand out objects that are not built yet.
class FilterControls : public ::testing::Test {
protected:
    FilterControls() {
        // Runs after host was built, and a test also flips edit_filters later, so host has to see
        // both through references; copies taken at construction would stay empty and false.
        panels = creator->exec_uis();
        auto object = scene.create_object("Board", nullptr);
        // The controls get this component directly, but presets is given only the scene. The
        // component has to hang on an object there for saving and loading to reach the same filter
        // chain.
        object->add_component(component);
    }

    std::function<void()> ui() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 700));
            ImGui::Begin("Video Player");
            draw_video_filter_controls(host, component);
            ImGui::End();
            popups.run_popups();
        };
    }
    // Null until the window has been drawn once, so a test runs a frame before calling open_header
    // or click_in_row.
    ImGuiWindow* player_window() { return ImGui::FindWindowByName("Video Player"); }
    // Opens the collapsing header of chain row `row`.
    void open_header(int row, const char* name) {
        // A collapsing header keeps its open state as an int under its ID in the window's storage;
        // writing 1 opens it from the next frame on, without a click.
        player_window()->DC.StateStorage->SetInt(pushed_id(player_window()->ID, row, name), 1);
    }
    void click_in_row(int row, const char* label) {
        // ActivateItem only queues the ID; the widget acts as pressed when the next frame draws
        // it, so the frame below is part of the click.
        ImGui::ActivateItem(pushed_id(player_window()->ID, row, label));
        driver.frame(ui());
    }
    // The open non-modal popup's window (the filter list).
    ImGuiWindow* open_popup_window() {
        return GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
    }
    void add_filter(const char* name) {
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on and
        // its own checks have to notice.
        ASSERT_TRUE(driver.click("Video Player", "Add Video Filter", ui()));
        // Draws the list once: the popup's stack entry has no window until then, and the lookup
        // below would give null.
        driver.frame(ui());
        auto* popup = open_popup_window();
        ASSERT_NE(popup, nullptr);
        ImGui::ActivateItem(ImHashStr(name, 0, popup->ID));
        driver.frame(ui());
        driver.frame(ui());
    }
    std::vector<TVideoFilter*> chain() {
        std::vector<TVideoFilter*> list;
        // An element of another class would show up as null rather than be skipped, so positions
        // match the service's. The pointers are borrowed and must not be followed once their
        // filter is removed.
        for (auto* element : source->filter_service().filters()) list.push_back(dynamic_cast<TVideoFilter*>(element));
        return list;
    }

    test::UiDriver driver;
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    PopupContext popups{service};
    std::vector<v_filter::ImageFilter*> drawn;
    std::shared_ptr<StepCreator> creator = std::make_shared<StepCreator>(drawn);
    FilterPanels panels;
    bool edit_filters = false;
    std::shared_ptr<MemoryResources> files = std::make_shared<MemoryResources>();
    engine_system::GameScene scene{engine::create_scene({})};
    vosk::VideoFilterPresets presets{files, [this] { return std::static_pointer_cast<vosk::vid::IFltCreator>(creator); },
                                     &scene.scene()};
    VideoFilterControlsHost host{popups, service, creator, panels, edit_filters, [this] { return &presets; }};
    interf_2D::Template2DSourceManager manager{interf_2D::PlayerMaker{}};
    vosk::I2DSourceTemplate* source = manager.create_template("Board");
    std::shared_ptr<vosk::TemplateSurfaceComponent> component = std::make_shared<vosk::TemplateSurfaceComponent>(source);
};

TEST_F(FilterControls, PickingAFilterAppendsItEnabledAndClosesThePopup) {
    driver.frame(ui());
    ScopedCapture log(utils::app_logger()->name());
    // Added in the opposite order to the creator's panels, so the checks below tell chain order
    // from panel order.
    add_filter("Chroma Key");
    add_filter("Crop Filter");
    auto list = chain();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "Chroma Key");
    EXPECT_EQ(list[1]->name, "Crop Filter");
    EXPECT_TRUE(list[1]->enabled);
    EXPECT_TRUE(log.contains("Added Filter Crop Filter", spdlog::level::info));
    EXPECT_EQ(popups.size(), 0u);
}

TEST_F(FilterControls, EditFiltersShowsOnePanelPerLoadedFilterAndRemovesInPlace) {
    auto& chain_service = source->filter_service();
    for (const char* name : {"Crop Filter", "Crop Filter", "Chroma Key"}) chain_service.add_filter(creator->filter(name));
    // A filter whose plug-in panel is not loaded: runs, but is not listed.
    chain_service.add_filter(std::make_unique<TVideoFilter>("Gone", std::make_unique<StepFilter>(), true));
    driver.frame(ui());
    driver.frame(ui());
    EXPECT_TRUE(drawn.empty());  // "Edit Filters" off

    edit_filters = true;
    // Row 2 stays closed, so the single frame that follows draws exactly two panels; a second
    // frame would raise the count to four.
    open_header(0, "Crop Filter");
    open_header(1, "Crop Filter");
    driver.frame(ui());
    auto before = chain();
    ASSERT_EQ(drawn.size(), 2u);  // two headers of the same filter, each with its own panel
    EXPECT_EQ(drawn[0], before[0]->filter.get());
    EXPECT_EQ(drawn[1], before[1]->filter.get());

    ScopedCapture log(utils::app_logger()->name());
    click_in_row(1, "Enable");
    EXPECT_TRUE(before[0]->enabled);
    EXPECT_FALSE(before[1]->enabled);
    EXPECT_TRUE(log.contains("Filter Crop Filter State Enabled false", spdlog::level::info));

    click_in_row(1, "Remove Filter");
    // Removing row 1 turns rows 0, 1, 2, 3 into 0, 2, 3, and the unlisted filter at the end stays.
    // before[1] is not used again, since the removal may have destroyed it.
    auto after = chain();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[3]);
}

TEST_F(FilterControls, PresetButtonsNeedAnOpenWorkspace) {
    driver.frame(ui());
    ASSERT_TRUE(driver.click("Video Player", "Load Preset", ui()));
    ASSERT_TRUE(driver.click("Video Player", "Save Preset", ui()));
    EXPECT_EQ(popups.size(), 0u);
}

class PresetDialogs : public FilterControls {
protected:
    std::function<void()> popup_ui() {
        return [this] { popups.run_popups(); };
    }
    void show(std::unique_ptr<IPopUp> popup) {
        popups.push_popup(std::move(popup));
        driver.frame(popup_ui());
        driver.frame(popup_ui());
    }
    // Types `name` into "Save Preset" and presses its "OK".
    void save_as(std::string_view name) {
        // Only types and presses; whether the name was accepted is for the caller to check, so
        // refused names can go through here too. The last frame gives a closing dialog time to
        // leave the stack.
        ASSERT_TRUE(driver.type_into("Save Preset", "Preset Name", name, popup_ui()));
        ASSERT_TRUE(driver.click("Save Preset", "OK", popup_ui()));
        driver.frame(popup_ui());
    }
};

// The folder is listed when the dialog opens, not again on every frame it stays empty.
TEST_F(PresetDialogs, AnEmptyFolderSaysSoAndOkCloses) {
    show(std::make_unique<LoadPresetUI>([this] { return &presets; }));
    ASSERT_TRUE(driver.window_active("Load Presets"));
    for (int i = 0; i < 5; ++i) driver.frame(popup_ui());
    // show ran two frames and the loop five, so a listing on each frame would have given about
    // seven.
    EXPECT_EQ(files->listings, 1);
    ASSERT_TRUE(driver.click("Load Presets", "OK", popup_ui()));
    driver.frame(popup_ui());
    EXPECT_EQ(popups.size(), 0u);
}

TEST_F(PresetDialogs, SavedPresetsLoadByTheirFullNameAndCanBeMadeDefault) {
    source->filter_service().add_filter(creator->filter("Crop Filter"));
    show(std::make_unique<SavePresetUI>([this] { return &presets; }));
    // The name itself holds a dot: cutting it at the first one would lose "Left", which the file
    // name and the button label below would both reveal.
    save_as("Stage.Left");
    EXPECT_EQ(popups.size(), 0u);
    ASSERT_EQ(files->files.size(), 1u);
    EXPECT_EQ(files->files[0].first, "Stage.Left.json");

    // Empties the chain, so the one filter found at the end can only have come from the loaded
    // preset.
    source->filter_service().remove_filter_at(0);
    show(std::make_unique<LoadPresetUI>([this] { return &presets; }));
    auto* window = ImGui::FindWindowByName("Load Presets");
    ASSERT_NE(window, nullptr);
    // The list shows the stem; the buttons name the whole preset.
    ASSERT_TRUE(driver.click("Load Presets", "Make Default Stage.Left", popup_ui()));
    EXPECT_TRUE(files->load("def_val.def__").ok);
    ASSERT_TRUE(driver.click("Load Presets", "Load", popup_ui()));
    driver.frame(popup_ui());
    EXPECT_EQ(popups.size(), 0u);
    ASSERT_EQ(chain().size(), 1u);
    EXPECT_EQ(chain()[0]->name, "Crop Filter");
}

TEST_F(PresetDialogs, ABrokenPresetIsReportedAndTheDialogCloses) {
    files->save("Bad.json", "[{\"NoName\":1}]");
    show(std::make_unique<LoadPresetUI>([this] { return &presets; }));
    ScopedCapture log(utils::app_logger()->name());
    ASSERT_TRUE(driver.click("Load Presets", "Load", popup_ui()));
    driver.frame(popup_ui());
    EXPECT_EQ(popups.size(), 0u);
    EXPECT_TRUE(log.contains("Error in Loading Preset Bad", spdlog::level::err));
}

// A damaged default file used to throw on every frame: the list never showed and the modal could
// not be left.
TEST_F(PresetDialogs, ADamagedDefaultFileStillListsThePresetsAndCloses) {
    // Three kinds of damage: an id that is a string, text that does not parse, and an object
    // without an id. Each has to end in the same log message and a dialog that still closes.
    for (const char* damaged : {R"({"id":"0"})", "{", R"({"other":0})"}) {
        SCOPED_TRACE(damaged);
        files->files = {{"Warm.json", "[]"}, {"def_val.def__", damaged}};
        ScopedCapture log(utils::app_logger()->name());
        show(std::make_unique<LoadPresetUI>([this] { return &presets; }));
        ASSERT_TRUE(driver.window_active("Load Presets"));
        EXPECT_TRUE(driver.frame(popup_ui()));
        ASSERT_TRUE(driver.click("Load Presets", "Close", popup_ui()));
        driver.frame(popup_ui());
        EXPECT_EQ(popups.size(), 0u);
        EXPECT_TRUE(log.contains("Default Preset File Invalid", spdlog::level::err));
    }
}

TEST_F(PresetDialogs, AnEmptyNameIsRefusedWithAWarningAndTheDialogStays) {
    show(std::make_unique<SavePresetUI>([this] { return &presets; }));
    ASSERT_TRUE(driver.click("Save Preset", "OK", popup_ui()));
    driver.frame(popup_ui());
    EXPECT_TRUE(driver.window_active("Preset Name Empty Warning"));
    EXPECT_TRUE(files->files.empty());
    ASSERT_TRUE(driver.click("Preset Name Empty Warning", "OK", popup_ui()));
    driver.frame(popup_ui());
    driver.frame(popup_ui());
    EXPECT_FALSE(driver.window_active("Preset Name Empty Warning"));
    // The one left is the save dialog: it stayed beneath the warning and still takes a name, as
    // the save below shows.
    ASSERT_EQ(popups.size(), 1u);
    save_as("Late");
    EXPECT_EQ(popups.size(), 0u);
    ASSERT_EQ(files->files.size(), 1u);
    EXPECT_EQ(files->files[0].first, "Late.json");
}

// A name the store cannot keep used to close the dialog as if it had saved; and the dialog could
// not be left without saving.
TEST_F(PresetDialogs, ANameTheStoreRefusesIsWarnedAboutAndTheDialogCanBeLeft) {
    for (const char* refused : {"Stage/Left", "12/05", "back\\slash"}) {
        SCOPED_TRACE(refused);
        show(std::make_unique<SavePresetUI>([this] { return &presets; }));
        save_as(refused);
        EXPECT_TRUE(driver.window_active("Preset Not Saved"));
        EXPECT_TRUE(files->files.empty());
        ASSERT_TRUE(driver.click("Preset Not Saved", "OK", popup_ui()));
        driver.frame(popup_ui());
        driver.frame(popup_ui());
        ASSERT_EQ(popups.size(), 1u);
        // Leaves the stack empty, so the next refused name starts with a fresh dialog and the
        // counts above hold on each pass.
        ASSERT_TRUE(driver.click("Save Preset", "Cancel", popup_ui()));
        driver.frame(popup_ui());
        EXPECT_EQ(popups.size(), 0u);
    }

    show(std::make_unique<SavePresetUI>([this] { return &presets; }));
    ASSERT_TRUE(driver.type_into("Save Preset", "Preset Name", "Unsaved", popup_ui()));
    auto& io = ImGui::GetIO();
    // KeyMap holds an index into KeysDown and is negative while a key is unmapped; without this
    // line the next one could write before the start of the array.
    if (io.KeyMap[ImGuiKey_Escape] < 0) io.KeyMap[ImGuiKey_Escape] = 27;
    io.KeysDown[io.KeyMap[ImGuiKey_Escape]] = true;
    driver.frame(popup_ui());
    // Down for one frame and up for the next, so ImGui sees a single press and the key does not
    // stay held.
    io.KeysDown[io.KeyMap[ImGuiKey_Escape]] = false;
    driver.frame(popup_ui());
    EXPECT_EQ(popups.size(), 0u);
    EXPECT_TRUE(files->files.empty());
}

TEST_F(PresetDialogs, TheNameFieldTakesAtMost299Bytes) {
    show(std::make_unique<SavePresetUI>([this] { return &presets; }));
    // Each 'a' is one byte, so 310 typed bytes lose 11 and 299 remain; with ".json" the stored
    // file name is 304 long.
    ASSERT_TRUE(driver.type_into("Save Preset", "Preset Name", std::string(310, 'a'), popup_ui()));
    ASSERT_TRUE(driver.click("Save Preset", "OK", popup_ui()));
    ASSERT_EQ(files->files.size(), 1u);
    EXPECT_EQ(files->files[0].first, std::string(299, 'a') + ".json");
}

}  // namespace
}  // namespace velmar::ui
