// The dialogs that end in a back-end command, over a real back end on the headless device: the
// command runs with the path the dialog built, and the back end's outcome is what the user sees.
#include "app/backend/backend_fixture.hpp"
#include "ui/popup_frames.hpp"
#include "ui/popups/import_3d_popup.hpp"
#include "ui/windows/skybox_popup.hpp"
#include "ui/popups/workspace_popups.hpp"
#include "utils/images/pixel_format.hpp"
#include "utils/images/png_file.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The base fixture supplies the back end, the temporary folder and the recorded messages in `ui`;
// `frames` supplies the popup queue and its service. SetUp() joins the two, so a button pressed in
// a popup reaches the same back end whose files and scene the tests inspect.
class PopupCommandTest : public AppBackendTest {
protected:
    void SetUp() override {
        // The base goes first because the lines below take `app` and `tmp` from it.
        AppBackendTest::SetUp();
        frames.service->attach_backend(app.get());
        frames.service->default_folder = tmp.path();
    }
    void TearDown() override {
        // The service was given a raw pointer, and `frames` lives longer than TearDown(), so the
        // pointer is taken back before the base cleans up.
        frames.service->attach_backend(nullptr);
        AppBackendTest::TearDown();
    }
    // Asks for the root names afresh and counts exact matches, so two objects with the same name
    // give 2.
    int count_named(const std::string& name) {
        const auto names = root_names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    PopupFrames frames;
};

TEST_F(PopupCommandTest, SaveInTheDefaultFolderThenOpenWhatWasSaved) {
    frames.push(std::make_unique<ui::SaveWorkspacePopup>());
    ASSERT_TRUE(frames.type(" Workspace Name", "demo"));
    ASSERT_TRUE(frames.click("Save"));
    EXPECT_EQ(frames.popups.size(), 0u);
    EXPECT_TRUE(ui.shown.empty());
    // The typed name is used twice, for the folder and for the file in it: "demo" under the
    // default folder gives demo/demo.wbkt.
    const auto pointer = tmp / "demo" / "demo.wbkt";
    ASSERT_TRUE(fs::is_regular_file(pointer));

    // With the current workspace dropped, the second half has to work from the typed path alone.
    app->current_workspace.reset();
    frames.push(std::make_unique<ui::LoadWorkspacePopup>());
    ASSERT_TRUE(frames.type(" Workspace", pointer.string()));
    ASSERT_TRUE(frames.click("Open"));
    EXPECT_EQ(frames.popups.size(), 0u);
    EXPECT_TRUE(ui.shown.empty());
    // The folder loaded is derived from the pointer file: demo/demo.wbkt leads to demo/tool_ui
    // beside it. ElementsAre with one entry also requires that exactly one load took place.
    EXPECT_THAT(ui.loaded_from, ElementsAre((tmp / "demo" / "tool_ui").string()));
}

TEST_F(PopupCommandTest, SaveInAChosenFolderWithALongNameCutTo99Characters) {
    fs::create_directories(tmp / "shows");
    // Stands for the user's pick and has to be set before the click that asks for it.
    frames.service->chosen_path = (tmp / "shows").string();
    frames.push(std::make_unique<ui::SaveWorkspacePopup>());
    ASSERT_TRUE(frames.click("Choose Location"));
    // The chosen folder is shown with its trailing separator.
    EXPECT_TRUE(frames.drawn((tmp / "shows").string() + "/"));
    ASSERT_TRUE(frames.type(" Workspace Name", std::string(120, 'n')));
    ASSERT_TRUE(frames.click("Save"));
    EXPECT_TRUE(ui.shown.empty());
    // 120 characters are typed and 99 must remain. The check for 100 below pins the other side of
    // the limit.
    EXPECT_TRUE(fs::is_directory(tmp / "shows" / std::string(99, 'n')));
    EXPECT_FALSE(fs::exists(tmp / "shows" / std::string(100, 'n')));
}

TEST_F(PopupCommandTest, ExportTheSelectionToAChosenFolderThenImportItBack) {
    // The export takes its object from the canvas selection. The null parent puts "Chair" among
    // the roots, where count_named() looks.
    app->editor_canvas.selected_object = controller->scene().create_object("Chair", nullptr);
    fs::create_directories(tmp / "groups");
    frames.service->chosen_path = (tmp / "groups").string();
    frames.push(std::make_unique<ui::ExportSubGroupPopUp>());
    ASSERT_TRUE(frames.click("Choose Location"));
    ASSERT_TRUE(frames.type(" Workspace Name", "chair"));
    ASSERT_TRUE(frames.click("Save"));
    // The popup adds the extension, and unlike a saved workspace the group gets no folder of its
    // own.
    const auto file = tmp / "groups" / "chair.sub_grp";
    EXPECT_THAT(ui.titles(), ElementsAre("Export Success"));
    ASSERT_TRUE(fs::is_regular_file(file));

    // The same field now answers with a file, the one just exported.
    frames.service->chosen_path = file.string();
    frames.push(std::make_unique<ui::ImportSubGroupPopUp>());
    ASSERT_TRUE(frames.click("Import SubGroup"));
    ASSERT_TRUE(frames.click("Open"));
    EXPECT_EQ(frames.popups.size(), 0u);
    // Titles pile up over the whole test, so the export's title is still first in the list.
    EXPECT_THAT(ui.titles(), ElementsAre("Export Success", "Import Success"));
    // The import adds a second object and leaves the original in place.
    EXPECT_EQ(count_named("Chair"), 2);
}

TEST_F(PopupCommandTest, ImportThe3DFileTypedOrChosen) {
    const auto model = tmp / "tri.obj";
    // One triangle with one shared normal. In "1//1" the first number is the vertex and the second
    // the normal, both counted from 1, with the texture index left out.
    std::ofstream(model) << "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    frames.service->chosen_path = model.string();
    frames.push(std::make_unique<ui::Import3DPopUp>());
    ASSERT_TRUE(frames.click("Choose File"));
    const auto requests = frames.service->file_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Import 3D Object");
    EXPECT_EQ(requests[0].filters, (std::vector<std::string>{".stl", ".obj"}));
    EXPECT_EQ(requests[0].kind, 5);
    // The file is read on a background task; the popup closes once the model is in the scene.
    auto import_ends = [&] {
        while (frames.popups.size() > 0) frames.frame();
    };
    // The click comes back while the import may still be running, so import_ends() draws frames
    // until the queue is empty before the titles are read.
    ASSERT_TRUE(frames.click("Import"));
    import_ends();
    EXPECT_THAT(ui.titles(), ElementsAre("Imported Object Done"));

    // Nothing typed: the back end reports the failed import.
    frames.push(std::make_unique<ui::Import3DPopUp>());
    ASSERT_TRUE(frames.click("Import"));
    import_ends();
    // One message per import: the success title from above is still at the front, so the failure
    // has to be the second.
    ASSERT_EQ(ui.titles().size(), 2u);
    EXPECT_NE(ui.titles().back(), "Imported Object Done");
}

// Adds image files for the six faces and a way to press one face's button, for the two modes of
// the skybox popup.
class SkyboxPopupTest : public PopupCommandTest {
protected:
    // The position in this array is also the face index that choose_face() takes, so 2 is "left".
    // Reordering it would pair files with the wrong buttons.
    static constexpr std::array<const char*, 6> faces{"front", "back", "left", "right", "top", "bottom"};

    // Writes real 2x2 PNG files, so that the back end has images it can decode. With `with_top`
    // false the folder holds five of the six faces.
    fs::path write_faces(const std::string& folder, bool with_top = true) {
        const auto dir = tmp / folder;
        fs::create_directories(dir);
        for (const char* face : faces)
            if (with_top || std::string(face) != "top")
                utils::write_png_file(dir / (std::string(face) + ".png"), utils::Image({2, 2}, utils::pixel::RGBA8));
        return dir;
    }
    // The "Select Image" button of face `index`, inside its identifier scope.
    void choose_face(int index) {
        ImGuiWindow* window = ImGui::FindWindowByName("SkyBox Create");
        // A failed ASSERT leaves this helper and not the test that called it; it also needs the
        // function to return void.
        ASSERT_NE(window, nullptr);
        // The six buttons share one label, so the label alone can't identify them. The ID is
        // rebuilt the way Dear ImGui does it: the window's ID seeds the hash of the index, and
        // that result seeds the hash of the label. The index must stay an int, as its bytes are
        // hashed.
        const ImGuiID scope = ImHashData(&index, sizeof(index), window->ID);
        // This only files a request, which Dear ImGui takes up in a following frame, hence the
        // frames drawn before returning.
        ImGui::ActivateItem(ImHashStr("Select Image", 0, scope));
        frames.frame();
        frames.frame();
    }
};

TEST_F(SkyboxPopupTest, AFolderWithAllSixFacesFillsEveryBufferAndConfirmBuildsTheSkybox) {
    const auto incomplete = write_faces("no_top", false);
    const auto complete = write_faces("sky");
    frames.push(std::make_unique<ui::SkyboxUIPopUp>("SkyBox Create"));

    frames.service->chosen_path = incomplete.string();
    ASSERT_TRUE(frames.click("Choose Folder"));
    // A folder lacking a face is refused: its path does not appear, and the popup stays open for
    // another choice.
    EXPECT_FALSE(frames.drawn(incomplete.string()));

    frames.service->chosen_path = complete.string();
    ASSERT_TRUE(frames.click("Choose Folder"));
    EXPECT_TRUE(frames.drawn(complete.string()));
    ASSERT_TRUE(frames.click("Confirm"));
    EXPECT_EQ(frames.popups.size(), 0u);
    EXPECT_EQ(count_named("SkyBox"), 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SkyboxPopupTest, ChosenFacesSurviveAModeSwitchAndAnUnreadableFaceBuildsNothing) {
    const auto sky = write_faces("sky");
    frames.push(std::make_unique<ui::SkyboxUIPopUp>("SkyBox Create"));
    ASSERT_TRUE(frames.click("Upload Images"));
    for (int i = 0; i < 6; ++i) {
        // Set anew for each face, before the press that reads it.
        frames.service->chosen_path = (sky / (std::string(faces[i]) + ".png")).string();
        choose_face(i);
    }
    const auto requests = frames.service->file_requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].title, "Select Image");
    EXPECT_TRUE(requests[0].pick_file);
    EXPECT_EQ(requests[0].filters, (std::vector<std::string>{"*.png", "*.jpg", "*.jpeg"}));
    EXPECT_EQ(requests[0].kind, 7);
    // The folder mode leaves the face buffers alone.
    ASSERT_TRUE(frames.click("Skybox Folder"));
    ASSERT_TRUE(frames.click("Upload Images"));
    // A face left without a path would end in the failure tested below, so a skybox built without
    // a message shows that all six choices were kept.
    ASSERT_TRUE(frames.click("Confirm"));
    EXPECT_EQ(frames.popups.size(), 0u);
    EXPECT_EQ(count_named("SkyBox"), 1);
    EXPECT_TRUE(ui.shown.empty());

    // Five faces left empty: no skybox, and the user is told.
    frames.push(std::make_unique<ui::SkyboxUIPopUp>("SkyBox Create"));
    ASSERT_TRUE(frames.click("Upload Images"));
    frames.service->chosen_path = (sky / "left.png").string();
    choose_face(2);
    ASSERT_TRUE(frames.click("Confirm"));
    EXPECT_EQ(frames.popups.size(), 0u);
    // Still the one skybox from the first half; the failed attempt added nothing.
    EXPECT_EQ(count_named("SkyBox"), 1);
    EXPECT_THAT(ui.titles(), ElementsAre("Skybox Failed"));
    // It names the first face without an image.
    EXPECT_EQ(ui.shown.back().info.message, "No image given for the front face");
}

}  // namespace
}  // namespace velmar::test
