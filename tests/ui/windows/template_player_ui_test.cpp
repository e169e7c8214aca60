// The "Video Player" window over a scene of template surfaces, and its import of media sources
// for the selected object.
#include "engine/scene/game_scene.hpp"
#include "media/fake_creators.hpp"
#include "ui/popup_frames.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/popups/popup.hpp"
#include "ui/windows/template_player_ui.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <thread>

namespace velmar::ui {
namespace {

// Runs the window and the popup queue together over a real scene, with a recording service in
// place of the application. Clicks in the window queue popups, the popups lead to a creator or a
// listed source, and the result is read back as a recorded "creation.add_3d_surface" call naming
// the object and the source. Creation may take several frames, so those tests draw until a
// condition holds instead of counting frames. The import helpers follow the user's steps and must
// be called in that order: select an object, open the list, pick the creator, answer the file
// dialog.
class VideoPlayerWindow : public ::testing::Test {
protected:
    VideoPlayerWindow() {
        window.popups = &popups;
        window.app_service = service;
        window.set_scene_source([this]() -> engine::IScene* { return &scene.scene(); });
        window.set_presets_access([] { return nullptr; });
        window.set_import_access({&wrap, nullptr, nullptr, &sources});
    }
    std::function<void()> ui() {
        return [this] {
            // Big enough that no control is clipped (clipped items cannot be activated).
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 700));
            ImGui::Begin("Video Player");
            window.run_widgets();
            ImGui::End();
            // Run after the window has ended, so a popup queued by a click in this frame is
            // already there when the queue is drawn.
            popups.run_popups();
        };
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) driver.frame(ui());
    }
    // Frames until `pred` holds (at most about five seconds of them).
    template <class Pred>
    bool frames_until(Pred pred) {
        // Draws no frame if `pred` already holds. It is called once more for the result, so it
        // must not change anything.
        for (int i = 0; i < 2000 && !pred(); ++i) {
            driver.frame(ui());
            // The pause leaves real time for work on other threads; 2000 frames without it could
            // be over before that work ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }
    bool click(const std::string& in, const std::string& label) { return driver.click(in, label, ui()); }
    // The window of the open popup on top (a non-modal popup's window has a generated name).
    static std::string top_popup_window() {
        const auto& stack = GImGui->OpenPopupStack;
        // ImGui leaves Window null from the opening of a popup until its first Begin, so a popup
        // that has not been drawn yet gives an empty name.
        return stack.empty() || !stack.back().Window ? std::string() : std::string(stack.back().Window->Name);
    }
    void select(const std::shared_ptr<engine::IGameObject>& object) {
        service->action_tasks()->selection()->set_selected_object(object);
    }
    // An ASSERT in a helper like this one leaves only the helper, and the calling test goes on;
    // the first failure reported is the one to look at.
    void choose_import_type(const std::string& type) {
        ASSERT_TRUE(click("Video Player", "Import Type"));
        // The combo's items exist only after its popup has been drawn, so a frame goes between the
        // two clicks.
        driver.frame(ui());
        ASSERT_TRUE(click("##Combo_00", type));
        driver.frame(ui());
    }
    // "Import" in "Direct Select": the sources list comes up from the queue.
    void open_sources_list() {
        // Compared with the size before, as a second import may be opened while an earlier popup
        // is still queued.
        const auto before = popups.size();
        ASSERT_TRUE(click("Video Player", "Import"));
        ASSERT_EQ(popups.size(), before + 1);
    }
    // Clicks the fake creator in the list at the head of the queue; it asks for a file.
    void pick_creator() {
        // ImGui names the window of a non-modal popup "##Popup_" and a number, while a modal keeps
        // its title. Waiting for the prefix lets a dialog ahead of the list finish first.
        ASSERT_TRUE(frames_until([] { return top_popup_window().starts_with("##Popup_"); }));
        driver.frame(ui());
        // The text after ## belongs to the item's id and is not shown; here it is the creator's
        // place in the list, 0 for the only one.
        ASSERT_TRUE(click(top_popup_window(), "Fake Source##0"));
        ASSERT_TRUE(frames_until([&] { return driver.window_active("File Selection PopUp"); }));
    }
    void answer_file(const std::string& file) {
        // Set before "Choose File" is clicked, because the service answers that click with it.
        service->chosen_path = file;
        ASSERT_TRUE(click("File Selection PopUp", "Choose File"));
        ASSERT_TRUE(click("File Selection PopUp", "Import"));
    }
    // The recorded surface calls in the order they were made, so an import applied twice shows up
    // as two entries.
    std::vector<std::string> applied() const {
        std::vector<std::string> out;
        for (auto& call : service->calls())
            if (call.starts_with("creation.add_3d_surface")) out.push_back(call);
        return out;
    }
    // The object gets no material, so a clear-text request on its surface stays pending and can be
    // counted.
    std::shared_ptr<engine::IGameObject> surface_object(const char* name) {
        auto object = scene.create_object(name, nullptr);
        object->add_component(std::make_shared<vosk::TemplateSurfaceComponent>(manager.create_template(name)));
        return object;
    }
    test::UiDriver driver;
    // The order of these members matters: `popups` is built from the service, `wrap` from the
    // creators and the table, and the window comes last so that it is destroyed before the things
    // it points to.
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    PopupContext popups{service};
    engine_system::GameScene scene{engine::create_scene({})};
    interf_2D::Template2DSourceManager manager{interf_2D::PlayerMaker{}};
    vosk::SourceCreators source_creators;
    vosk::SourceTable sources;
    vosk::IMediaObjCreatorWrap wrap{source_creators, sources};
    TemplatePlayerUI window{"Video Player", nullptr};
};

TEST_F(VideoPlayerWindow, ListsTemplateSurfacesWithinTenFramesAndDropsDeletedOnes) {
    frames(1);
    EXPECT_TRUE(window.video_names().empty());
    auto a = surface_object("A");
    auto b = surface_object("B");
    auto child = scene.create_object("C", a);
    child->add_component(std::make_shared<vosk::TemplateSurfaceComponent>(manager.create_template("C")));
    scene.create_object("plain", nullptr);
    frames(10);
    // C was created after B but is listed before it: a child follows its parent. The object
    // without a template surface is left out.
    EXPECT_EQ(window.video_names(), (std::vector<std::string>{"A", "C", "B"}));

    scene.remove_object(b);
    // Drops the test's own reference, so that it does not keep the deleted object alive.
    b.reset();
    frames(1);
    EXPECT_EQ(window.video_names(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(VideoPlayerWindow, ShowsTheControlsOnlyForATemplateSurface) {
    frames(2);
    EXPECT_EQ(test::PopupFrames::drawn_text().find("Clear Text on Transparent"), std::string::npos);
    // The click reports success although the control is not drawn, so its result proves nothing by
    // itself; the empty queue does.
    ASSERT_TRUE(driver.click("Video Player", "Add Video Filter", ui()));
    EXPECT_EQ(popups.size(), 0u);  // not drawn without a template surface

    auto object = surface_object("A");
    auto surface = vosk::template_surface_of(*object);
    frames(10);
    ASSERT_TRUE(driver.click("Video Player", "Clear Text on Transparent", ui()));
    // Without a material the request waits behind the constructor's one.
    EXPECT_EQ(surface->pending_task_count(), 2u);
    ASSERT_TRUE(driver.click("Video Player", "Add Video Filter", ui()));
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(VideoPlayerWindow, ImportWaitsForASelectedObject) {
    frames(2);
    EXPECT_NE(test::PopupFrames::drawn_text("Video Player").find("Select Object to Import"), std::string::npos);
    ASSERT_TRUE(click("Video Player", "Import"));
    // Again the click went through, and it is the unchanged queue that shows the import was held
    // back.
    EXPECT_EQ(popups.size(), 0u);

    auto object = scene.create_object("A", nullptr);
    select(object);
    driver.frame(ui());
    EXPECT_EQ(test::PopupFrames::drawn_text("Video Player").find("Select Object to Import"), std::string::npos);
    open_sources_list();
}

TEST_F(VideoPlayerWindow, TheSourcesPopupListsEverySourceOfEveryGroupAndGivesTheClickedOne) {
    auto object = scene.create_object("Board", nullptr);
    select(object);
    frames(2);
    choose_import_type("Select From Media Source");
    // No sources: the popup opens empty.
    test::ScopedCapture log(utils::app_logger()->name());
    ASSERT_TRUE(click("Video Player", "Import"));
    EXPECT_TRUE(log.contains("Opening Import Sources PopUp", spdlog::level::info));
    driver.frame(ui());
    const std::string empty = top_popup_window();
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(test::PopupFrames::drawn_text(empty), "");
    // Closes every open popup, so that the next Import opens a new list showing the sources added
    // below.
    ImGui::ClosePopupToLevel(0, false);

    auto media = [](const char* name) { return vosk::MSourceType{std::make_shared<test::ScriptedSource>(), name, "", false, {}}; };
    sources.add("Camera", media("cam A"));
    sources.add("Camera", media("cam B"));
    sources.add("File", media("clip"));
    ASSERT_TRUE(click("Video Player", "Import"));
    driver.frame(ui());
    const std::string list = top_popup_window();
    ASSERT_FALSE(list.empty());
    // The group names are not drawn: the entries of both groups run on as one list, with the
    // groups in the order they were added.
    EXPECT_EQ(test::PopupFrames::drawn_text(list), "\ncam A\ncam B\nclip");
    // The number counts across groups: cam A is 0, cam B is 1, clip is 2.
    ASSERT_TRUE(click(list, "clip##2"));
    EXPECT_EQ(applied(), (std::vector<std::string>{"creation.add_3d_surface Board clip"}));
    driver.frame(ui());
    EXPECT_TRUE(GImGui->OpenPopupStack.empty());
}

TEST_F(VideoPlayerWindow, ADirectSelectCreationGoesToTheObjectSelectedWhenItEnds) {
    source_creators.push_back(std::make_unique<test::FakeSourceCreator>("Fake Source"));
    auto first = scene.create_object("First", nullptr);
    auto second = scene.create_object("Second", nullptr);
    select(first);
    frames(2);
    open_sources_list();
    pick_creator();
    // The selection moves while the file dialog is still open. A target fixed when the import
    // began would put First in the recorded call.
    select(second);
    test::ScopedCapture log(utils::app_logger()->name());
    answer_file("clip.mp4");
    ASSERT_TRUE(frames_until([&] { return !applied().empty(); }));
    EXPECT_TRUE(log.contains("SRC Job Complete", spdlog::level::info));
    EXPECT_EQ(applied(), (std::vector<std::string>{"creation.add_3d_surface Second clip.mp4"}));
    frames(5);
    // Five more frames must not apply the finished creation again.
    EXPECT_EQ(applied().size(), 1u);
}

TEST_F(VideoPlayerWindow, ASecondImportReplacesTheCreationStillRunning) {
    source_creators.push_back(std::make_unique<test::FakeSourceCreator>("Fake Source"));
    select(scene.create_object("Board", nullptr));
    frames(2);
    open_sources_list();
    pick_creator();
    // The first creation is still at its file dialog, so this list waits behind it and the next
    // answer goes to the first creation, not the second.
    open_sources_list();
    answer_file("one.mp4");
    // Filed by the wrapper, never applied.
    ASSERT_TRUE(frames_until([&] { return sources.entries("Fake Source").size() == 1; }));
    // With the first dialog answered, the waiting list comes to the top and the second creation
    // starts from it.
    pick_creator();
    answer_file("two.mp4");
    ASSERT_TRUE(frames_until([&] { return !applied().empty(); }));
    frames(5);
    EXPECT_EQ(applied(), (std::vector<std::string>{"creation.add_3d_surface Board two.mp4"}));
    // Both files are kept as sources, though only the second was put on the object: replacing a
    // creation drops its use, not its entry in the table.
    EXPECT_EQ(sources.entries("Fake Source").size(), 2u);
}

}  // namespace
}  // namespace velmar::ui
