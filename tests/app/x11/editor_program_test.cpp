// The editor program as a user meets it, on the X server of the "xvfb" fixture: started from a
// fresh program folder (on the sample workspace when the build laid one out), photographed, and
// worked with the mouse through xdotool.
#include "support/program_driver.hpp"
#include "support/test_output.hpp"
#include "support/undrawable_models.hpp"
#include "support/xvfb_server.hpp"
#include "ui/dock_placement.hpp"
#include "utils/png_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The workspace named by VELMAR_TEST_WORKSPACE, else a copy of the sample one beside the program
// when the build laid it out, else none (the default scene).
std::optional<fs::path> start_workspace(const fs::path& folder) {
    if (const char* given = std::getenv("VELMAR_TEST_WORKSPACE"); given && *given) return fs::path(given);
    return EditorProgram::sample_workspace(VELMAR_BINARY_DIR, folder / "sample");
}

Rect cell(const char* layout, const char* window, const Rect& client) {
    const auto place = ui::dock_placement(layout, window, float(client.width), float(client.height), menu_height);
    if (!place) return {};
    return {int(place->x), int(place->y), int(place->width), int(place->height)};
}

class EditorProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb_display().empty());
        const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / test_name();
        workspace = start_workspace(folder.string() + "_workspace");
        program = std::make_unique<EditorProgram>(VELMAR_BINARY_DIR, folder, workspace, binary());
        screen = std::make_unique<XScreen>();
        const auto end = std::chrono::steady_clock::now() + 20s;
        while ((client = screen->window_rect(window_title)).empty()) {
            ASSERT_FALSE(program->wait_exit(0ms)) << "the program ended at start-up:\n" << log();
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "no window \"" << window_title << "\"";
            std::this_thread::sleep_for(20ms);
        }
        // The first presented frame: the menu bar with its titles.
        ASSERT_TRUE(wait_for([](const utils::Image& shot) { return menu_titles(shot).size() >= 2; }, 20s))
            << "the window never showed the menu bar";
    }

    void TearDown() override {
        if (HasFailure()) {
            if (screen) write_test_png(std::string("app_x11_failed_") + test_name(), screen->grab_root());
            if (program) std::cerr << "program log:\n" << log() << "\n";
        }
    }

    // The program under test.
    virtual const char* binary() const { return EditorProgram::gui_program; }
    // Where it logs.
    virtual std::string log() const { return program->log(); }

    // A stop signal closes the program as "Yes" does, no question asked: the close and the
    // window's teardown logged, exit code 0, within 5 s.
    void expect_signal_closes(int signal) {
        program->send_signal(signal);
        const auto status = program->wait_exit(5s);
        ASSERT_TRUE(status) << "still running 5 s after signal " << signal;
        EXPECT_EQ(*status, 0);
        const std::string text = log();
        std::size_t at = 0;
        for (const std::string line : {"Signal " + std::to_string(signal) + " Received", std::string("Application Close"),
                                       std::string("Engine Controller Destroyed"), std::string("Win Screen Destroyed")}) {
            const std::size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << "\"" << line << "\" not logged in order";
            if (found != std::string::npos) at = found;
        }
        EXPECT_EQ(text.find("Exception e"), std::string::npos);
    }

    static std::string test_name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // The window's picture.
    utils::Image shot() { return screen->grab(client); }
    // Photographs until `done` holds or the time is up; `last` gets the last picture.
    bool wait_for(const std::function<bool(const utils::Image&)>& done, std::chrono::milliseconds limit,
                  utils::Image* last = nullptr) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            utils::Image image = shot();
            const bool ok = done(image);
            if (last) *last = std::move(image);
            if (ok || std::chrono::steady_clock::now() >= end) return ok;
            std::this_thread::sleep_for(20ms);
        }
    }
    void click(int x, int y) { click_at(client.x + x, client.y + y); }
    void click(const Rect& r) { click(r.centre_x(), r.centre_y()); }

    // Photographs until the picture has stood still for a while (an animation such as a modal's
    // fading dimmer has ended).
    void settle() {
        utils::Image last = shot();
        auto since = std::chrono::steady_clock::now();
        wait_for(
            [&](const utils::Image& image) {
                const auto now = std::chrono::steady_clock::now();
                if (image.data != last.data) last = image, since = now;
                return now - since >= 300ms;
            },
            5s);
    }
    // Opens the menu whose title is the `index`th of the bar; returns its items' lines of text.
    std::vector<Rect> open_menu(std::size_t index) {
        settle();
        const utils::Image before = shot();
        const auto titles = menu_titles(before);
        if (titles.size() <= index) return {};
        // The items start below their title's first letter; no menu is taller than the column, so
        // windows further down cannot pass for items.
        const Rect column{titles[index].x - 16, menu_height, 60, std::min(260, client.height - menu_height)};
        click(titles[index]);
        auto lines = popup_lines(before, column);
        if (lines.empty()) {
            // A click can be lost while a slow frame runs: try once more.
            settle();
            click(titles[index]);
            lines = popup_lines(before, column);
        }
        return lines;
    }
    // The lines of text that appeared in `column` since `before`, once their count stands still:
    // a popup's items, taken in a column narrow enough to hold nothing else.
    std::vector<Rect> popup_lines(const utils::Image& before, const Rect& column) {
        std::vector<Rect> seen;
        const bool steady = wait_for(
            [&](const utils::Image& image) {
                const Rect changed = changed_area(before, image, column);
                auto lines = changed.empty() ? std::vector<Rect>{} : text_lines(image, changed);
                const bool same = !lines.empty() && lines.size() == seen.size() && lines.back().y == seen.back().y;
                seen = std::move(lines);
                return same;
            },
            20s);
        if (!steady) return {};
        // A popup's items stand at one spacing; whatever changed further down the column (a
        // window's hover state, say) is not one of them.
        for (std::size_t i = 2; i < seen.size(); ++i) {
            const int step = seen[1].y - seen[0].y;
            if (seen[i].y - seen[i - 1].y > step + step / 2) {
                seen.resize(i);
                break;
            }
        }
        return seen;
    }
    void expect_window_at(const utils::Image& image, const char* layout, const char* name) {
        SCOPED_TRACE(std::string(name) + " in " + layout);
        const Rect place = cell(layout, name, client);
        ASSERT_FALSE(place.empty());
        // Its title centred in the title bar along the cell's top, right of the collapse arrow.
        const auto title = text_words(image, {place.x + 30, place.y + 3, place.width - 30, menu_height - 6}, 16);
        ASSERT_FALSE(title.empty()) << "no title at the top of the cell";
        EXPECT_NEAR(title.front().x + (title.back().right() - title.front().x) / 2, place.centre_x(), 20);
        // Its ground just inside the cell's lower edge (the resize grip takes the right corner).
        EXPECT_TRUE(near(pixel_at(image, place.x + 4, place.bottom() - 20), window_ground, 6));
        EXPECT_TRUE(near(pixel_at(image, place.centre_x(), place.bottom() - 4), window_ground, 6));
    }

    // Clicks File > "Close"; true once the "Application Close" popup shows.
    bool ask_to_close() {
        const auto lines = open_menu(0);
        if (lines.empty()) return false;
        click(lines.back());  // "Close" is the menu's last item
        return wait_for(modal_open, 20s);
    }
    // The popup's two buttons ("Yes", "No").
    std::vector<Rect> close_buttons() {
        utils::Image image;
        wait_for([](const utils::Image& s) { return modal_buttons(s).size() == 2; }, 20s, &image);
        return modal_buttons(image);
    }

    // Clicks "Yes"; the exit status once the program has ended within 5 s of taking the answer
    // (the popup going away), none otherwise.
    std::optional<int> answer_yes(const Rect& yes) {
        click(yes);
        wait_for([&](const utils::Image& s) { return !modal_open(s) || program->wait_exit(0ms); }, 20s);
        return program->wait_exit(5s);
    }

    // File > "Close", "Yes": the program ends with exit code 0.
    void close_with_yes() {
        ASSERT_TRUE(ask_to_close());
        const auto buttons = close_buttons();
        ASSERT_EQ(buttons.size(), 2u);
        const auto status = answer_yes(buttons[0]);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0);
    }

    std::optional<fs::path> workspace;
    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<XScreen> screen;
    Rect client;
};

TEST_F(EditorProgramTest, StartsWithTheEditorShownAndClosesOnlyWhenTheUserSaysYes) {
    utils::Image image;
    // "Screen Display" shows the scene: more than its ground inside it.
    const Rect display = cell("Standard Minimal", "Screen Display", client);
    const auto scene_shown = [&](const utils::Image& s) {
        int other = 0;
        for (int y = display.y + menu_height + 12; y < display.bottom() - 12; y += 2)
            for (int x = display.x + 12; x < display.right() - 12; x += 2)
                other += !near(pixel_at(s, x, y), window_ground, 20);
        return other > display.width * display.height / 4 / 200;
    };
    EXPECT_TRUE(wait_for(scene_shown, 20s, &image)) << "no scene in \"Screen Display\"";
    write_test_png("app_x11_editor", screen->grab_root());
    for (const int x : {client.width / 2, client.width - 8})
        EXPECT_TRUE(near(pixel_at(image, x, menu_height / 2), menu_ground, 8)) << "menu bar at " << x;
    expect_window_at(image, "Standard Minimal", "Screen Display");
    expect_window_at(image, "Standard Minimal", "Camera Move Widget");

    // "No" keeps the program running.
    ASSERT_TRUE(ask_to_close()) << "no \"Application Close\" popup";
    write_test_png("app_x11_close_popup", screen->grab_root());
    auto buttons = close_buttons();
    ASSERT_EQ(buttons.size(), 2u) << "the popup's buttons";
    click(buttons[1]);
    EXPECT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s)) << "the popup stayed";
    EXPECT_FALSE(program->wait_exit(300ms)) << "the program ended on \"No\"";

    // "Yes" ends it within five seconds, with exit code 0.
    ASSERT_TRUE(ask_to_close());
    buttons = close_buttons();
    ASSERT_EQ(buttons.size(), 2u);
    const auto status = answer_yes(buttons[0]);
    ASSERT_TRUE(status) << "still running 5 s after \"Yes\"";
    EXPECT_EQ(*status, 0);

    const std::string log = program->log();
    std::size_t at = 0;
    // The UI is made before the start workspace opens.
    std::vector<std::string> wanted{"Application Loader Start", "Load Widgets Done"};
    if (workspace) wanted.push_back("Starting with Workspace " + workspace->string());
    wanted.push_back("Application Close");
    for (const auto& line : wanted) {
        const std::size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << "\"" << line << "\" not logged in order";
        if (found != std::string::npos) at = found;
    }
}

TEST_F(EditorProgramTest, TheViewMenuAppliesTheCreatorLayout) {
    const auto view = open_menu(1);
    // "Screens" (greyed while there are no screens), then "Layout".
    ASSERT_FALSE(view.empty()) << "the View menu did not show";
    const Rect layout_item = view.back();
    // "Layout" opens its list of layouts on hover, right of the arrow that marks it.
    settle();
    const utils::Image before = shot();
    const auto marks = text_words(before, {layout_item.x, layout_item.y, client.width / 2, layout_item.height}, 16);
    ASSERT_EQ(marks.size(), 2u) << "\"Layout\" and its arrow";
    move_pointer(client.x + layout_item.centre_x(), client.y + layout_item.centre_y());
    const auto layouts =
        popup_lines(before, {marks[1].right() + 4, menu_height, 70, client.height - menu_height});
    ASSERT_EQ(layouts.size(), 2u) << "\"Standard Minimal\" and \"Creator\"";
    click(layouts[1]);

    utils::Image image;
    const Rect creator = cell("Creator", "Camera Move Widget", client);
    EXPECT_TRUE(wait_for(
        [&](const utils::Image& s) {
            return !text_words(s, {creator.x + 30, creator.y + 3, creator.width - 30, menu_height - 6}).empty();
        },
        10s, &image));
    write_test_png("app_x11_creator", screen->grab_root());
    expect_window_at(image, "Creator", "Camera Move Widget");
    expect_window_at(image, "Creator", "Screen Display");

    close_with_yes();
    EXPECT_NE(program->log().find("Applying Layout Creator"), std::string::npos);
}

TEST_F(EditorProgramTest, SigtermClosesItAsAConfirmedCloseDoes) { expect_signal_closes(SIGTERM); }

// The file and folder choosers answer with what the test wrote into "answer": zenity is a script
// found first on the program's PATH.
class EditorWithChooserTest : public EditorProgramTest {
protected:
    void SetUp() override {
        files = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / (test_name() + "_files");
        fs::remove_all(files);
        fs::create_directories(files / "bin");
        answer = files / "answer";
        std::ofstream(files / "bin" / "zenity") << "#!/bin/sh\ncat '" << answer.string() << "'\n";
        fs::permissions(files / "bin" / "zenity", fs::perms::owner_all, fs::perm_options::add);
        const char* path = std::getenv("PATH");
        old_path = path ? path : "";
        setenv("PATH", ((files / "bin").string() + ":" + old_path).c_str(), 1);
        EditorProgramTest::SetUp();
    }
    void TearDown() override {
        EditorProgramTest::TearDown();
        setenv("PATH", old_path.c_str(), 1);
    }
    void answer_with(const fs::path& chosen) { std::ofstream(answer) << chosen.string() << "\n"; }

    // Where the editor centres its popups (a wide one reaches the left edge), clear of the dock
    // windows' own buttons: those of "Camera Move Widget" start 235 pixels right of the middle.
    Rect popup_area() const { return {8, client.height / 2 - 170, client.width / 2 + 200 - 8, 340}; }
    // The buttons of the popup that opened, once it shows `buttons` of them and stands still.
    std::vector<Rect> popup_buttons(std::size_t buttons) {
        wait_for([&](const utils::Image& s) { return blue_boxes(s, popup_area()).size() >= buttons; }, 20s);
        settle();
        return blue_boxes(shot(), popup_area());
    }
    // The popup's first button opens the chooser, whose answer fills the text field on the row
    // below; then its second button confirms. False when the field stays empty.
    bool choose_and_confirm(const std::vector<Rect>& buttons) {
        click(buttons[0]);
        const Rect above = buttons[0], below = buttons[1];
        const Rect field{above.x + 4, above.bottom() + 2, 180, below.y - above.bottom() - 4};
        if (!wait_for([&](const utils::Image& s) { return !text_lines(s, field).empty(); }, 20s)) return false;
        click(below);
        return true;
    }
    // Waits for the message popup (its single "OK") that replaces the popup whose buttons were
    // `replaced` in `before`, and answers it; its picture goes to `name`.
    bool answer_message(const std::vector<Rect>& replaced, const std::string& name) {
        const auto fresh = [&](const utils::Image& s) {
            std::vector<Rect> found;
            for (const Rect& b : blue_boxes(s, popup_area())) {
                bool old = false;
                for (const Rect& r : replaced) old = old || (std::abs(b.x - r.x) <= 2 && std::abs(b.y - r.y) <= 2);
                if (!old) found.push_back(b);
            }
            return found;
        };
        if (!wait_for([&](const utils::Image& s) { return modal_open(s) && fresh(s).size() == 1; }, 30s)) return false;
        settle();
        const auto ok = fresh(shot());
        if (ok.size() != 1) return false;
        write_test_png(name, screen->grab_root());
        click(ok.front());
        if (!wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s)) return false;
        // The pointer leaves the button where the popup was, and the editor has the focus back.
        close_menu();
        return true;
    }
    // File > "Import 3D model (*.obj)", "Choose File" answered with `model`, "Import", and the
    // message that follows answered.
    void import_model(const fs::path& model) {
        SCOPED_TRACE(model.string());
        answer_with(model);
        const auto items = menu_items(0, 7);
        ASSERT_EQ(items.size(), 7u) << "the File menu of an open workspace";
        click(items[5]);
        // "Choose File"; the path field; "Import" and "Close".
        const auto boxes = popup_buttons(3);
        ASSERT_EQ(boxes.size(), 3u) << "no \"Import 3D\" popup";
        ASSERT_TRUE(choose_and_confirm(boxes)) << "the chosen path never reached the popup";
        ASSERT_TRUE(answer_message(boxes, "app_x11_import_" + model.stem().string()))
            << "no message after the import";
    }
    // The menu's items once all `count` of them are seen; a slow frame can show a menu before
    // the picture has caught up, so a short reading is taken again.
    std::vector<Rect> menu_items(std::size_t index, std::size_t count) {
        std::vector<Rect> items;
        for (int attempt = 0; attempt < 5 && items.size() != count; ++attempt) {
            if (attempt > 0) {
                close_menu();
                std::this_thread::sleep_for(500ms);
            }
            items = open_menu(index);
        }
        return items;
    }
    void close_menu() {
        click(40, client.height - 40);  // the empty ground of the bottom dock window
        settle();
    }
    // The editor still runs: frames keep coming and the File menu opens on a click.
    void expect_editor_answers() {
        // Frames come at the engine's pace, a few a second on a loaded machine; none when frozen.
        const int frames = screen->frames_shown(window_title, 2s);
        EXPECT_GE(frames, 2) << "frames presented in 2 s";
        EXPECT_FALSE(program->wait_exit(0ms)) << "the program ended";
        EXPECT_EQ(menu_items(0, 7).size(), 7u) << "the File menu did not open";
        close_menu();
    }
    // File > "Close", "Yes".
    void close_by_menu() {
        const auto items = menu_items(0, 7);
        ASSERT_EQ(items.size(), 7u);
        click(items.back());
        ASSERT_TRUE(wait_for(modal_open, 20s));
        const auto buttons = close_buttons();
        ASSERT_EQ(buttons.size(), 2u);
        const auto status = answer_yes(buttons[0]);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0);
    }

    fs::path files;
    fs::path answer;
    std::string old_path;
};

TEST_F(EditorWithChooserTest, ModelsWithMeshesItCannotDrawLeaveTheEditorRunning) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    std::vector<fs::path> models{files / "lines.obj", files / "mismatched.gltf"};
    std::ofstream(models[0]) << line_obj;
    std::ofstream(models[1]) << mismatched_gltf;
    if (fs::exists(debian_line_model)) models.push_back(debian_line_model);
    for (const auto& model : models) {
        import_model(model);
        if (HasFatalFailure()) return;
        expect_editor_answers();
    }
    write_test_png("app_x11_undrawable_imported", screen->grab_root());
    close_by_menu();
    // A mesh the passes skip is reported once, not every frame.
    const std::string text = log();
    std::size_t missing = 0;
    for (std::size_t at = text.find("Doesn't Have Resource Id"); at != std::string::npos;
         at = text.find("Doesn't Have Resource Id", at + 1))
        ++missing;
    EXPECT_LE(missing, 1u);
}

TEST_F(EditorWithChooserTest, ASkyboxOfUnequalFacesIsRefusedWithAMessage) {
    // Five faces of 211 x 211 and a bottom of 512 x 512.
    const fs::path folder = files / "sky";
    fs::create_directories(folder);
    for (const char* face : {"front", "back", "left", "right", "top", "bottom"}) {
        const std::uint64_t side = std::string(face) == "bottom" ? 512 : 211;
        utils::Image image({side, side}, utils::pixel::RGBA8);
        for (std::size_t i = 0; i < image.data.size(); i += 4)
            image.data[i] = 200, image.data[i + 1] = 120, image.data[i + 2] = 40, image.data[i + 3] = 255;
        utils::write_png_file(folder / (std::string(face) + ".png"), image);
    }
    answer_with(folder);
    // "Primitives", "Lights", "Create Game Obj", "Create SkyBox".
    const auto items = menu_items(2, 4);
    ASSERT_EQ(items.size(), 4u) << "the Create menu did not open";
    click(items.back());  // "Create SkyBox"
    // Its buttons: "Choose Folder", "Confirm", "Close"; the folder field between the first two.
    const auto boxes = popup_buttons(3);
    write_test_png("app_x11_skybox_popup", screen->grab_root());
    ASSERT_EQ(boxes.size(), 3u) << "no \"SkyBox Create\" popup";
    ASSERT_TRUE(choose_and_confirm(boxes)) << "the chosen folder never reached the popup";
    ASSERT_TRUE(answer_message(boxes, "app_x11_skybox_refused")) << "no message about the faces";
    expect_editor_answers();
    close_by_menu();
    const std::string text = log();
    EXPECT_NE(text.find("Skybox Create Failed Cube Face 5 Is 512 x 512, Face 0 211 x 211"), std::string::npos);
    EXPECT_EQ(text.find("Syk Box Create"), std::string::npos);
}

// The console program is the same editor logging to its console.
class ConsoleProgramTest : public EditorProgramTest {
protected:
    const char* binary() const override { return EditorProgram::console_program; }
    std::string log() const override { return program->output(); }
};

TEST_F(ConsoleProgramTest, CtrlCClosesItAsAConfirmedCloseDoes) { expect_signal_closes(SIGINT); }

}  // namespace
}  // namespace velmar::test
