// "Skybox" with its folder check and its confirm, and "FPS Meter" on a clock the test sets.
#include "engine/components/skybox_component.hpp"
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "support/capture_sink.hpp"
#include "ui/windows/fps_meter.hpp"
#include "ui/windows/skybox_ui.hpp"
#include "utils/images/pixel_format.hpp"
#include "utils/images/png_file.hpp"

#include <filesystem>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

// Drives two widgets frame by frame and checks them through their accessors, the popup queue, the
// captured log and the text they draw. The skybox tests hand over a folder or typed paths, draw
// frames so that the widget takes them up, then press Confirm and count the skybox objects in the
// scene. The meter tests set the clock and the drawn count by hand, so the expected figures follow
// from the numbers in the test. The order of this array is that of the face paths, so one index
// means the same face in expected paths, file types and labels.
const char* const faces[] = {"front", "back", "left", "right", "top", "bottom"};

class SkyboxTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        widget = std::make_shared<ui::SkyboxUI>("Skybox");
        widget->popups = popups.get();
        widget->app_service = service;
    }
    void TearDown() override {
        // The widget holds a plain pointer to the fixture's popups, so it is let go before the
        // base class tears down.
        widget.reset();
        PanelTest::TearDown();
    }
    std::function<void()> ui() {
        return in_window([this] { widget->run_widgets(); });
    }
    // A folder with the named faces as 2 x 2 PNG files.
    fs::path folder_with(const std::string& name, std::initializer_list<const char*> present) {
        const fs::path folder = tmp / name;
        fs::create_directories(folder);
        for (const char* face : present)
            utils::write_png_file(folder / (std::string(face) + ".png"), utils::Image({2, 2}, utils::pixel::RGBA8));
        return folder;
    }
    ui::SkyboxUI::FacePaths paths_in(const fs::path& folder) {
        ui::SkyboxUI::FacePaths paths;
        for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = folder.string() + "/" + faces[i] + ".png";
        return paths;
    }
    // Gives the callback a successful dialog result directly. The frame after it lets the widget
    // act on the result, so callers can check the outcome at once.
    void choose(const fs::path& folder) {
        widget->on_folder_chosen({true, "OK", folder.string()});
        frame(ui());
    }
    int skyboxes() {
        int n = 0;
        for (auto& object : scene().scene().root_objects())
            if (object->name() == "SkyBox" && object->get_component(typeid(engine::SkyboxComponent))) ++n;
        return n;
    }

    std::shared_ptr<ui::SkyboxUI> widget;
};

TEST_F(SkyboxTest, AFolderIsTakenOnlyWhenAllSixFacesAreFiles) {
    // A good folder is taken first so that each rejection below has something to lose: the widget
    // must still hold this folder and its six paths.
    const auto good = folder_with("good", {"front", "back", "left", "right", "top", "bottom"});
    choose(good);
    EXPECT_EQ(widget->folder(), good.string());
    EXPECT_EQ(widget->face_paths(), paths_in(good));

    const struct {
        const char* name;
        std::function<fs::path()> make;
        std::string warning;  // names the first bad face
    } cases[] = {
        {"no bottom",
         [&] { return folder_with("no_bottom", {"front", "back", "left", "right", "top"}); },
         "/bottom.png does not exist. Not adding skybox."},
        {"front is a folder",
         [&] {
             auto f = folder_with("front_dir", {"back", "left", "right", "top", "bottom"});
             // The name exists, so a check for existence alone would let it pass; only the kind of
             // file gives it away.
             fs::create_directory(f / "front.png");
             return f;
         },
         "/front.png is not a regular file. Not adding skybox."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = c.make();
        ScopedCapture log("");
        // Counted before the choice, as a message from the case before may still be queued.
        const auto messages = popups->size();
        choose(folder);
        // The user is told which face is missing, not only the log.
        EXPECT_EQ(popups->size(), messages + 1);
        const auto lines = log.sink().lines();
        // One line means that one face is reported and no second message follows. This is an
        // ASSERT because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, spdlog::level::warn);
        EXPECT_EQ(lines[0].message, folder.string() + c.warning);
        EXPECT_EQ(widget->folder(), good.string());
        EXPECT_EQ(widget->face_paths(), paths_in(good));
    }

    // A cancelled or failed dialog changes nothing.
    widget->on_folder_chosen({false, "", folder_with("other", {"front", "back", "left", "right", "top", "bottom"}).string()});
    frame(ui());
    // The folder handed over was complete, so only the false flag can be the reason it was not
    // taken.
    EXPECT_EQ(widget->folder(), good.string());
}

TEST_F(SkyboxTest, ChooseFolderAsksForAFolderAndTheChoiceArrivesAtTheNextFrame) {
    const auto folder = folder_with("picked", {"front", "back", "left", "right", "top", "bottom"});
    // The recording service answers the button with this path, so it is set before the click.
    service->chosen_path = folder.string();
    frame(ui());
    activate(id_of(window_id("T"), "Choose Folder"), ui());
    EXPECT_TRUE(service->called("select_file Choose Skybox Folder"));
    frame(ui());
    EXPECT_EQ(widget->folder(), folder.string());

    activate(id_of(window_id("T"), "Confirm"), ui());
    EXPECT_EQ(skyboxes(), 1);
}

// The face dialog offers JPEG and BMP as well as PNG: a folder of such faces is taken too.
TEST_F(SkyboxTest, AFolderOfFacesInAnyOfTheOfferedTypesIsTaken) {
    const fs::path folder = tmp / "mixed";
    fs::create_directories(folder);
    // In the order of `faces`: front.jpg, back.jpeg, left.bmp and so on. A check that knew only
    // .png would already stop at the front face.
    const char* const types[] = {".jpg", ".jpeg", ".bmp", ".png", ".jpg", ".jpg"};
    ui::SkyboxUI::FacePaths paths;
    for (std::size_t i = 0; i < 6; ++i) {
        paths[i] = (folder / (std::string(faces[i]) + types[i])).string();
        // The same writer is used whatever the extension. The test does not press Confirm, so it
        // covers the choice of the folder and not the loading of the faces.
        utils::write_png_file(paths[i], utils::Image({2, 2}, utils::pixel::RGBA8));
    }
    choose(folder);
    EXPECT_EQ(widget->folder(), folder.string());
    EXPECT_EQ(widget->face_paths(), paths);
}

TEST_F(SkyboxTest, TypedPathsAreUsedUncheckedAndAnUnreadableFaceMakesNoSkybox) {
    const auto folder = folder_with("typed", {"front", "back", "left", "right", "top", "bottom"});
    frame(ui());
    activate(id_of(window_id("T"), "Upload Images"), ui());
    // The fields below are looked up by label, so the test stops here if the mode did not change.
    ASSERT_EQ(widget->mode(), 1);
    const char* const labels[] = {"Front Image", "Back Image", "Left Image", "Right Image", "Top Image", "Bottom Image"};
    const auto paths = paths_in(folder);
    for (std::size_t i = 0; i < 6; ++i) {
        type(id_of(window_id("T"), labels[i]), paths[i], ui());
        release(ui());
    }
    EXPECT_EQ(widget->face_paths(), paths);
    activate(id_of(window_id("T"), "Confirm"), ui());
    EXPECT_EQ(skyboxes(), 1);

    // Only the top face changes, to a file that was never written. A count that stays at 1 then
    // shows that no second skybox was added and that the first was left in place.
    type(id_of(window_id("T"), "Top Image"), (folder / "missing.png").string(), ui());
    release(ui());
    ScopedCapture log("");
    activate(id_of(window_id("T"), "Confirm"), ui());
    EXPECT_EQ(skyboxes(), 1);
    EXPECT_TRUE(log.contains("missing.png cannot be read", spdlog::level::warn));
    frame(ui());
    EXPECT_EQ(top_popup(), "error");
}

class FPSMeterTest : public ::testing::Test {
protected:
    // Draws one frame and returns the text the meter wrote. The text is copied before LogFinish,
    // which empties the buffer. Each call is also one tick for the meter, so an extra call would
    // shift the five-frame count.
    std::string shown(ui::FPSMeter& meter) {
        std::string text;
        driver.frame([&] {
            ImGui::Begin("T");
            ImGui::LogToBuffer();
            meter.run_widgets();
            text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
            ImGui::End();
        });
        return text;
    }

    // In nanoseconds. The meter reads it through a lambda, so a new value counts from the next
    // draw.
    std::int64_t now = 0;
    std::uint64_t drawn = 0;
    UiDriver driver;
};

TEST_F(FPSMeterTest, MeasuresEveryFifthFrameOverTheTimeSinceTheLast) {
    // Made while `now` is 0, which starts the first interval; the clock must be moved after this
    // line.
    ui::FPSMeter meter{"FPS Meter", [this] { return now; }};
    now = 50'000'000;  // the window opened 50 ms after the meter was made
    // The first draw measures at once and counts as five frames: 5 / 0.050 s = 100, and 50 ms / 5
    // = 10 ms.
    EXPECT_EQ(shown(meter), "FPS 100.000000\nTick 10.00 ms");
    for (int frame = 1; frame <= 4; ++frame) {
        now += 1'000'000;
        EXPECT_EQ(shown(meter), "FPS 100.000000\nTick 10.00 ms") << frame;
    }
    now += 1'000'000;  // 5 ms over five frames
    // 5 / 0.005 s = 1000, and 5 ms / 5 = 1 ms. An interval still running from the meter's creation
    // would be 55 ms and give about 91.
    EXPECT_EQ(shown(meter), "FPS 1000.000000\nTick 1.00 ms");
    EXPECT_FLOAT_EQ(meter.frame_time_ms(), 1.0f);
}

// A resting editor ticks without drawing: the rate is of the frames drawn, the time of the ticks.
TEST_F(FPSMeterTest, CountsTheFramesDrawnNotTheTicks) {
    ui::FPSMeter meter{"FPS Meter", [this] { return now; }, [this] { return drawn; }};
    now = 75'000'000;
    drawn = 3;  // three of the five ticks drew
    // 3 / 0.075 s = 40, while the time is still shared among five ticks: 75 ms / 5 = 15 ms.
    EXPECT_EQ(shown(meter), "FPS 40.000000\nTick 15.00 ms");
    // The comma moves the clock first and draws second. The fifth draw closes a 75 ms interval in
    // which `drawn` stayed at 3, so its growth is 0.
    for (int frame = 1; frame <= 5; ++frame) now += 15'000'000, shown(meter);
    EXPECT_FLOAT_EQ(meter.frames_per_second(), 0.0f) << "nothing drawn over the next five ticks";
    EXPECT_FLOAT_EQ(meter.frame_time_ms(), 15.0f);
}

}  // namespace
}  // namespace velmar::test
