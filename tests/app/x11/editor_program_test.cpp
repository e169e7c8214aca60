// The editor program as a user meets it, on the X server of the "xvfb" fixture: started from a
// fresh program folder (on the sample workspace when the build laid one out), photographed, and
// worked with the mouse through xdotool.
#include "editor_program_fixture.hpp"
#include "utils/images/image_codec.hpp"

namespace velmar::test {
namespace {

TEST_F(EditorProgramTest, StartsWithTheEditorShownAndClosesOnlyWhenTheUserSaysYes) {
    utils::Image image;
    EXPECT_TRUE(wait_for([this](const utils::Image& s) { return scene_shown(s); }, 20s, &image))
        << "no scene in \"Screen Display\"";
    write_test_png("app_x11_editor", screen->grab_root());
    for (const int x : {client.width / 2, client.width - 8})
        EXPECT_TRUE(near(pixel_at(image, x, menu_height / 2), menu_ground, 8)) << "menu bar at " << x;
    expect_window_at(image, "Standard Minimal", "Screen Display");
    expect_window_at(image, "Standard Minimal", "Camera Move Widget");

    // Made after the first frame: the window's icon, of the picture's size, and the font atlas
    // files beside the program.
    const auto until = std::chrono::steady_clock::now() + 20s;
    std::optional<std::string> icon;
    while (std::chrono::steady_clock::now() < until &&
           !((icon = program_output({"xprop", "-name", "Vosk Editor", "-notype", "-len", "8", "_NET_WM_ICON"})) &&
             icon->find("Icon (538 x 461)") != std::string::npos))
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(icon.value_or("").find("Icon (538 x 461)"), std::string::npos) << icon.value_or("xprop failed");
    const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / test_name() / "program";
    utils::Image atlas, read_back;
    while (std::chrono::steady_clock::now() < until && (atlas.data.empty() || read_back.data.empty())) {
        try {
            atlas = utils::load_image_file_rgba((folder / "Font_img.png").string());
            read_back = utils::load_image_file_rgba((folder / "Font_img_2.png").string());
        } catch (const std::exception&) {
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_FALSE(atlas.data.empty()) << "no font atlas files in " << folder;
    EXPECT_EQ(atlas.data, read_back.data);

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

// The camera library and the fifty-odd libraries it brings are opened by a camera listing only.
TEST_F(EditorProgramTest, StartsWithoutMappingTheCaptureDeviceLibrary) {
    wait_until_ready();
    std::ifstream maps("/proc/" + std::to_string(program->pid()) + "/maps");
    ASSERT_TRUE(maps) << "the program's maps";
    std::size_t mapped = 0;
    for (std::string line; std::getline(maps, line);) mapped += line.find("/libavdevice.so") != std::string::npos;
    EXPECT_EQ(mapped, 0u) << "libavdevice mapped at start";
    program->send_signal(SIGTERM);
    EXPECT_EQ(program->wait_exit(10s), 0);
}

// FFmpeg's libraries and their hundred-odd dependencies wait for the first media use, OpenCV and
// the BLAS, LAPACK and TBB it brings for a camera's first frame, Assimp for a model read and
// OpenSSL for the first TLS call.
TEST_F(EditorProgramTest, StartsWithoutMappingTheLibrariesOfLaterWork) {
    wait_until_ready();
    std::ifstream maps("/proc/" + std::to_string(program->pid()) + "/maps");
    ASSERT_TRUE(maps) << "the program's maps";
    std::string mapped;
    for (std::string line; std::getline(maps, line);)
        for (const char* name : {"/libavformat.so", "/libavcodec.so", "/libavutil.so", "/libswscale.so",
                                 "/libswresample.so", "/libopencv_core.so", "/libopencv_imgproc.so", "/libtbb.so",
                                 "/libblas.so", "/liblapack.so", "/libassimp.so", "/libssl.so", "/libcrypto.so"})
            if (line.find(name) != std::string::npos && mapped.find(name) == std::string::npos) mapped += name;
    EXPECT_EQ(mapped, "") << "mapped at start";
    program->send_signal(SIGTERM);
    EXPECT_EQ(program->wait_exit(10s), 0);
}

TEST_F(EditorProgramTest, TheViewMenuAppliesTheCreatorLayout) {
    choose_creator_layout();
    if (HasFatalFailure()) return;
    const utils::Image image = shot();
    write_test_png("app_x11_creator", screen->grab_root());
    expect_window_at(image, "Creator", "Camera Move Widget");
    expect_window_at(image, "Creator", "Screen Display");

    close_with_yes();
    EXPECT_NE(program->log().find("Applying Layout Creator"), std::string::npos);
}

// An idle editor keeps its last picture and presents nothing. A change is drawn as it is when
// every tick draws: the same steps in an editor set to draw every tick leave the same picture.
class RestingEditorTest : public EditorProgramTest {
protected:
    // From the start: the Creator layout chosen, the pointer left where the click was.
    utils::Image after_a_change() {
        wait_until_ready();
        choose_creator_layout();
        settle();
        return shot();
    }
    // The few ticks drawn after the last change have passed (slow ones on a loaded machine): a
    // second without a presented frame.
    bool comes_to_rest() {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end)
            if (screen->frames_shown(window_title, 1s) == 0) return true;
        return false;
    }
    void restart_drawing_every_tick() {
        program->send_signal(SIGTERM);
        ASSERT_TRUE(program->wait_exit(10s)) << "the first editor did not close";
        ScopedEnv every_tick("VELMAR_TEST_DRAW_EVERY_TICK", "1");
        const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / (test_name() + "_every_tick");
        workspace = make_workspace(folder.string() + "_workspace");
        program = std::make_unique<EditorProgram>(VELMAR_BINARY_DIR, folder, workspace);
        const auto end = std::chrono::steady_clock::now() + 20s;
        while ((client = screen->window_rect(window_title)).empty()) {
            ASSERT_FALSE(program->wait_exit(0ms)) << "the second editor ended at start-up:\n" << log();
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "no second window";
            std::this_thread::sleep_for(20ms);
        }
    }
};

TEST_F(RestingEditorTest, RestsWhileIdleAndDrawsAChangeAsEveryTickWould) {
    wait_until_ready();
    ASSERT_TRUE(comes_to_rest()) << "the idle editor goes on presenting frames";
    EXPECT_EQ(screen->frames_shown(window_title, 2s), 0) << "frames presented while nothing changed";
    const utils::Image resting = after_a_change();
    write_test_png("app_x11_resting_after_change", resting);
    EXPECT_TRUE(comes_to_rest()) << "it went on presenting frames after the change";
    expect_window_at(resting, "Creator", "Screen Display");

    restart_drawing_every_tick();
    if (HasFatalFailure()) return;
    wait_until_ready();
    EXPECT_GE(screen->frames_shown(window_title, 2s), 2) << "the set editor does not draw every tick";
    const utils::Image every_tick = after_a_change();
    write_test_png("app_x11_every_tick_after_change", every_tick);
    ASSERT_EQ(resting.meta.size, every_tick.meta.size);
    const Rect differs = changed_area(resting, every_tick, {0, 0, client.width, client.height});
    EXPECT_TRUE(differs.empty()) << "the pictures differ in " << differs.width << " x " << differs.height << " at ("
                                 << differs.x << ", " << differs.y << ")";
}

TEST_F(EditorProgramTest, SigtermClosesItAsAConfirmedCloseDoes) { expect_signal_closes(SIGTERM); }

// On a machine without a sound card, as this one is: SDL's own default audio driver, not the
// dummy one the tests set, finds no output. The media engine is made all the same.
class NoSoundCardProgramTest : public EditorProgramTest {
protected:
    std::vector<std::string> unset_env() const override { return {"SDL_AUDIODRIVER"}; }
};

TEST_F(NoSoundCardProgramTest, TheMediaEngineIsMadeOverASilentPlayDevice) {
    const std::string text = log();
    EXPECT_EQ(text.find("Media Engine Not Available"), std::string::npos) << text;
    EXPECT_NE(text.find("No Audio Playback Device"), std::string::npos) << text;
}

TEST_F(EditorProgramTest, SigtermWhileAFileDialogIsOpenClosesAndEndsTheDialog) {
    // File > "Import 3D model (*.obj)", then its "Choose File".
    wait_until_ready();
    const auto items = open_menu(0);
    ASSERT_EQ(items.size(), 8u) << "the File menu did not show its items";
    click(items[items.size() - 2]);
    ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_buttons(s).empty(); }, 20s))
        << "no \"Import 3D\" popup";
    std::vector<pid_t> dialogs;
    for (int attempt = 0; attempt < 2 && dialogs.empty(); ++attempt) {
        // Where the popup has come to rest: "Choose File" is its first row's button (the column
        // of buttons below merges with it).
        settle();
        const auto buttons = modal_buttons(shot());
        ASSERT_FALSE(buttons.empty());
        click(buttons[0].x + 12, buttons[0].y + 6);
        for (auto until = std::chrono::steady_clock::now() + 10s;
             dialogs.empty() && std::chrono::steady_clock::now() < until;) {
            dialogs = child_processes(program->pid(), "zenity");
            std::this_thread::sleep_for(50ms);
        }
    }
    ASSERT_FALSE(dialogs.empty()) << "no file dialog started";
    // Time for the dialog to come up on the screen.
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(program->wait_exit(0ms));

    program->send_signal(SIGTERM);
    const auto status = program->wait_exit(5s);
    ASSERT_TRUE(status) << "still running 5 s after SIGTERM with a file dialog open";
    EXPECT_EQ(*status, 0);
    for (const pid_t dialog : dialogs) EXPECT_FALSE(process_alive(dialog)) << "zenity " << dialog << " left";
}

TEST_F(EditorProgramTest, TenShortClicksOnFileOpenItsMenuTenTimes) {
    wait_until_ready();
    const utils::Image closed = shot();
    const auto titles = menu_titles(closed);
    ASSERT_GE(titles.size(), 2u);
    const Rect column{std::max(0, titles[0].x - 16), menu_height, 60, std::min(200, client.height - menu_height)};
    const auto menu_shown = [&](const utils::Image& s) {
        const Rect changed = changed_area(closed, s, column);
        return !changed.empty() && text_lines(s, changed).size() >= 2;
    };
    int opened = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // 50 ms from press to release: shorter than a frame of the editor on a software renderer.
        press_for(client.x + titles[0].centre_x(), client.y + titles[0].centre_y(), 50ms);
        if (wait_for(menu_shown, 5s)) ++opened;
        // Closed again by a long click on the bar's empty end.
        press_for(client.x + client.width - 30, client.y + menu_height / 2, 300ms);
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !menu_shown(s); }, 5s)) << "the menu stayed open";
    }
    EXPECT_EQ(opened, 10);
    close_with_yes();
}

TEST_F(EditorProgramTest, TwoSignalsEndItWithItsLastInfoLinesInTheLog) {
    // An info line, logged when the View menu applies "Creator".
    wait_until_ready();
    choose_creator_layout();
    if (HasFatalFailure()) return;
    const Rect creator = cell("Creator", "SceneGraph", client);
    ASSERT_TRUE(wait_for(
        [&](const utils::Image& s) {
            return !text_words(s, {creator.x + 30, creator.y + 3, creator.width - 30, menu_height - 6}).empty();
        },
        10s))
        << "\"Creator\" not applied";

    // At once: the second signal arrives before the first is taken up.
    program->send_signal(SIGTERM);
    program->send_signal(SIGTERM);
    const auto status = program->wait_exit(5s);
    ASSERT_TRUE(status) << "still running 5 s after two signals";
    EXPECT_NE(log().find("Applying Layout Creator"), std::string::npos) << "the last info lines are lost";
}

// A point on the gizmo's x handle (drawn pure green; the selected object's tint is darker) where
// it is thickest, in the arrow's head. None without one.
std::optional<std::pair<int, int>> x_handle(const utils::Image& image, const Rect& area) {
    std::vector<std::pair<int, int>> green;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x) {
            const Rgb c = pixel_at(image, x, y);
            if (c.g > 220 && c.r < 70 && c.b < 70) green.emplace_back(x, y);
        }
    if (green.size() < 10) return std::nullopt;
    // The thickest part: the most green pixels around it.
    std::size_t best = 0;
    int most = -1;
    for (std::size_t i = 0; i < green.size(); ++i) {
        int around = 0;
        for (const auto& [x, y] : green)
            around += std::abs(x - green[i].first) <= 3 && std::abs(y - green[i].second) <= 3;
        if (around > most) most = around, best = i;
    }
    return green[best];
}

TEST_F(EditorProgramTest, TheCubeFollowsADragAlongTheGizmosXHandleAndTheWindowStaysWhereItIs) {
    wait_until_ready();
    const Rect display = cell("Standard Minimal", "Screen Display", client);
    const Rect view{display.x + 12, display.y + menu_height + 12, display.width - 24, display.height - menu_height - 24};
    // The sample's cube, the blue one; a right click on it selects it.
    const auto blue = [](const Rgb& c) { return c.b > 170 && c.r < 120 && c.g < 150; };
    // The start workspace's meshes may reach the view after a still picture of the rest of it.
    Rect cube;
    wait_for([&](const utils::Image& s) { return !(cube = coloured(s, view, blue)).empty(); }, 20s);
    ASSERT_FALSE(cube.empty()) << "no cube in the view";
    std::optional<std::pair<int, int>> handle;
    for (int attempt = 0; attempt < 3 && !handle; ++attempt) {
        press_for(client.x + cube.centre_x(), client.y + cube.centre_y(), 300ms, 0, 0, 3);
        wait_for([&](const utils::Image& s) { return (handle = x_handle(s, view)).has_value(); }, 5s);
    }
    write_test_png("app_x11_gizmo_selected", screen->grab_root());
    ASSERT_TRUE(handle) << "no gizmo on the selection";

    settle();
    const utils::Image before = shot();
    handle = x_handle(before, view);
    ASSERT_TRUE(handle);
    // The handle's way on the screen: from the cube's middle, where the handles start, to its head.
    const double hx = handle->first - cube.centre_x(), hy = handle->second - cube.centre_y();
    const double length = std::hypot(hx, hy);
    ASSERT_GT(length, 5.0);
    const int dx = int(std::lround(50.0 * hx / length)), dy = int(std::lround(50.0 * hy / length));
    const Rect title_bar{display.x, display.y, display.width, menu_height};
    // On the handle, 50 pixels along it, held long enough for the engine (a few frames a second
    // here) to see the button down with the pointer moved.
    press_for(client.x + handle->first, client.y + handle->second, 2s, dx, dy);
    // The view shows the engine's picture a frame or two late: wait for the handle to have moved
    // the way of the drag, by 5 units along x, which the view shows as some tens of pixels.
    utils::Image after;
    const bool followed = wait_for(
        [&](const utils::Image& s) {
            const auto now = x_handle(s, view);
            if (!now) return false;
            const double along = ((now->first - handle->first) * dx + (now->second - handle->second) * dy) / 50.0;
            return along > 15.0;
        },
        15s, &after);
    write_test_png("app_x11_gizmo_dragged", screen->grab_root());
    // Its handles still in the view: it went a tenth of a unit per pixel, not out of sight.
    EXPECT_TRUE(followed) << "the cube did not follow the drag along its x handle";

    // The window stayed: its title bar is where it was, pixel for pixel.
    EXPECT_TRUE(changed_area(before, after, title_bar).empty()) << "the window moved";
    expect_window_at(after, "Standard Minimal", "Screen Display");
    close_with_yes();
}

// The editor slowed to about two frames a second by a test setting, as on a loaded machine with a
// software renderer, and at its own pace: keys typed, tapped and held faster than its frames.
class InputProgramTest : public EditorProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (*GetParam()) setenv("VELMAR_TEST_FRAME_DELAY_MS", GetParam(), 1);
        EditorProgramTest::SetUp();
        unsetenv("VELMAR_TEST_FRAME_DELAY_MS");
    }
    // The time between two frames, as the window shows them while the pointer moves over it (an
    // idle editor presents nothing).
    std::chrono::milliseconds frame_time() {
        int frames = 0;
        while_pointer_moves([&] { frames = screen->frames_shown(window_title, 3s); });
        settle();
        return frames > 0 ? 3000ms / frames : 3000ms;
    }
    // The width of the text inside `area`, 0 for none.
    static int text_width(const utils::Image& s, const Rect& area) {
        const auto words = text_words(s, area);
        return words.empty() ? 0 : words.back().right() - words.front().x;
    }
    bool full_screen_layout_shown() {
        return wait_for([](const utils::Image& s) { return modal_open(s); }, 20s);
    }
    // Escape leaves the full-screen layout; true once the menu bar is back.
    bool leave_full_screen_layout() {
        xdotool({"key", "Escape"});
        return wait_for([](const utils::Image& s) { return !modal_open(s) && menu_titles(s).size() >= 2; }, 20s);
    }
};

TEST_P(InputProgramTest, KeysKeepUpWithTheFramesAndReachTheRightPlace) {
    wait_until_ready();
    const auto frame = frame_time();
    // Two frames, the frame or two the view shows the engine's picture late, and the time taken
    // by the pictures on a busy machine; input worked off a step a frame is late by many frames.
    const auto soon = 5 * frame + 3000ms;
    const Rect display = cell("Standard Minimal", "Screen Display", client);
    const Rect view{display.x + 12, display.y + menu_height + 12, display.width - 24, display.height - menu_height - 24};
    const Rect moves = cell("Standard Minimal", "Camera Move Widget", client);

    // "Position Name": the widget's one line that starts with its label, right of its empty field.
    const utils::Image start = shot();
    Rect field, label;
    for (const Rect& line :
         text_lines(start, {moves.x + 8, moves.y + menu_height, moves.width - 16, moves.height - menu_height})) {
        const auto words = text_words(start, line);
        if (words.size() == 2 && words.front().x > moves.x + 100) {
            label = {words.front().x, line.y, words.back().right() - words.front().x, line.height};
            field = {moves.x + 12, line.y - 3, words.front().x - moves.x - 24, line.height + 6};
        }
    }
    ASSERT_FALSE(field.empty()) << "no \"Position Name\" field";
    const double advance = double(label.width) / 13.0;  // a monospaced font

    // Into the field; Ctrl+A there selects its text and leaves the camera where it was.
    click(field.x + 20, field.centre_y());
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(start, s, field).empty(); }, 20s))
        << "the field did not take the click";
    const utils::Image before_ctrl_a = shot();
    xdotool({"key", "ctrl+a"});
    last_change(view, 2 * soon);
    EXPECT_TRUE(changed_area(before_ctrl_a, shot(), view).empty()) << "Ctrl+A in a text field moved the camera";

    // Typed at xdotool's pace: the whole name is in within two frames of the last key.
    const std::string name = "GreenMaterialNumber7";
    xdotool({"type", "--delay", "12", name});
    const auto typed = std::chrono::steady_clock::now();
    const int full = int(std::lround(advance * double(name.size())));
    utils::Image after_typing;
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return text_width(s, field) >= full - int(advance / 2); }, 60s,
                         &after_typing));
    EXPECT_LE(std::chrono::steady_clock::now() - typed, soon) << "the name came in late";
    write_test_png("app_x11_typed_name", after_typing);
    const int typed_width = text_width(after_typing, field);
    EXPECT_NEAR(typed_width, full, advance);

    // Alt+F from the field opens the full-screen layout and types nothing.
    xdotool({"keydown", "alt", "keydown", "f", "sleep", "0.05", "keyup", "f", "keyup", "alt"});
    EXPECT_TRUE(full_screen_layout_shown()) << "Alt+F in a text field";
    ASSERT_TRUE(leave_full_screen_layout());
    // The name back in the field as it was: no "f" after it.
    utils::Image back;
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return text_width(s, field) >= typed_width - int(advance); }, 20s,
                         &back));
    EXPECT_LE(text_width(back, field), typed_width + int(advance / 2)) << "Alt+F typed into the field";

    // Ten quick taps, each shorter than a frame here.
    int opened = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        xdotool({"keydown", "alt", "keydown", "f", "sleep", "0.05", "keyup", "f", "keyup", "alt"});
        if (full_screen_layout_shown()) ++opened;
        ASSERT_TRUE(leave_full_screen_layout()) << "the full-screen layout stayed";
    }
    EXPECT_EQ(opened, 10);

    // A double click on a drag field opens it for typing: the cube's position, in "Creator".
    choose_creator_layout();
    if (HasFatalFailure()) return;
    const Rect creator_display = cell("Creator", "Screen Display", client);
    const Rect creator_view{creator_display.x + 12, creator_display.y + menu_height + 12, creator_display.width - 24,
                            creator_display.height - menu_height - 24};
    const Rect properties = cell("Creator", "Object Properties", client);
    const Rect body{properties.x + 8, properties.y + menu_height + 4, properties.width - 16,
                    properties.height - menu_height - 8};
    const auto blue = [](const Rgb& c) { return c.b > 170 && c.r < 120 && c.g < 150; };
    Rect cube;
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !(cube = coloured(s, creator_view, blue)).empty(); }, 20s));
    // Selected: its name, its field, "Add Property" and the headers of its components.
    std::vector<Rect> lines;
    for (int attempt = 0; attempt < 3 && lines.size() < 4; ++attempt) {
        press_for(client.x + cube.centre_x(), client.y + cube.centre_y(), 300ms, 0, 0, 3);
        wait_for([&](const utils::Image& s) { return (lines = text_lines(s, body)).size() >= 4; }, 10s);
    }
    write_test_png("app_x11_selected_in_creator", shot());
    ASSERT_GE(lines.size(), 4u) << "the cube's properties did not show";
    // "Translation" opens the position, rotation and scale fields below it.
    const Rect translation = lines[3];
    click(translation.centre_x(), translation.centre_y());
    // The position's three values and its label take the line under the header.
    Rect position;
    utils::Image fields;
    EXPECT_TRUE(wait_for(
        [&](const utils::Image& s) {
            const auto now = text_lines(s, body);
            if (now.size() < 5 || text_words(s, now[4]).size() < 4) return false;
            position = now[4];
            return true;
        },
        20s, &fields))
        << "\"Translation\" did not open";
    write_test_png("app_x11_translation_open", fields);
    ASSERT_FALSE(position.empty());
    const Rect first_value{position.x, position.y - 3, 40, position.height + 6};
    // Two clicks 100 ms apart, both within one frame here or not.
    move_pointer(client.x + first_value.centre_x(), client.y + first_value.centre_y());
    xdotool({"click", "--repeat", "2", "--delay", "100", "1"});
    // Typing there: the value selected, in the text selection's blue.
    const auto selection_blue = [](const Rgb& c) { return c.b > c.r + 40 && c.b > c.g + 20 && c.b > 90; };
    utils::Image typing;
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !coloured(s, first_value, selection_blue).empty(); }, 20s,
                         &typing))
        << "the double click did not open the field for typing";
    write_test_png("app_x11_double_clicked", typing);
    xdotool({"key", "Escape"});
    settle();

    // An arrow key held for 3 s, the X server repeating it: the camera stops turning once it is up.
    click(creator_display.centre_x(), creator_display.y + menu_height / 2);
    settle();
    const utils::Image before_turn = shot();
    xdotool({"keydown", "Left", "sleep", "3", "keyup", "Left"});
    const auto released = std::chrono::steady_clock::now();
    const auto stopped = last_change(creator_view, std::max<std::chrono::milliseconds>(3 * frame, 1500ms));
    EXPECT_FALSE(changed_area(before_turn, shot(), creator_view).empty()) << "the camera did not turn";
    EXPECT_LE(stopped - released, soon) << "the camera went on turning after the key was up";
    write_test_png("app_x11_turned", shot());
    close_with_yes();
}

INSTANTIATE_TEST_SUITE_P(Pace, InputProgramTest, ::testing::Values("500", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "TwoFramesASecond" : "OwnPace");
                         });

// Messages queued while the program starts, before its first frame.
struct BadStart {
    const char* name;
    const char* binary;
    // The start workspace, made in the given folder.
    std::optional<fs::path> (*workspace)(const fs::path&);
    const char* update_host;  // none: left as it is
    const char* logged;       // what the failure writes to the log
    bool elsewhere = false;   // started from another folder, on a relative start path
};

std::optional<fs::path> sample(const fs::path& folder) { return EditorProgram::sample_workspace(VELMAR_BINARY_DIR, folder); }

// The sample with the name of its mesh table misspelt.
std::optional<fs::path> damaged_table_header(const fs::path& folder) {
    auto pointer = sample(folder);
    if (!pointer) return std::nullopt;
    const fs::path bin = pointer->parent_path() / "workspace" / "bin_data";
    std::string bytes = slurp(bin);
    const auto at = bytes.find("Mesh_Table;");
    if (at == std::string::npos) return std::nullopt;
    bytes[at + 5] = 'X';
    write_text(bin, bytes);
    return pointer;
}

// A workspace in the JSON form (no "bin_data"): two objects, the second's component unreadable.
std::optional<fs::path> json_with_bad_component(const fs::path& folder) {
    fs::remove_all(folder);
    write_text(folder / "json.wbkt", R"({"tool_ui":"tool_ui","workspace":"workspace"})");
    write_text(folder / "workspace" / "components.json", R"({"Components": [
        {"key": "Translation", "data": {"translate": {"X": 1, "Y": 2, "Z": 3}, "rotate": {"X": 0, "Y": 0, "Z": 0},
                                         "scale": {"X": 1, "Y": 1, "Z": 1}}},
        {"key": "Translation", "data": {"translate": "left of the door"}}]})");
    write_text(folder / "workspace" / "master.json",
               R"({"Objs": [{"name": "Good", "Components": [0]}, {"name": "Bad", "Components": [1]}]})");
    return fs::absolute(folder / "json.wbkt");
}

// A model file, not a workspace.
std::optional<fs::path> a_model(const fs::path& folder) {
    fs::create_directories(folder);
    write_text(folder / "box.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    return folder / "box.obj";
}

std::optional<fs::path> missing_workspace(const fs::path& folder) { return folder / "gone" / "show.wbkt"; }

class BadStartTest : public EditorProgramTest, public ::testing::WithParamInterface<BadStart> {
protected:
    void SetUp() override {
        if (GetParam().update_host) host.emplace("VELMAR_UPDATE_HOST", GetParam().update_host);
        EditorProgramTest::SetUp();
    }
    const char* binary() const override { return GetParam().binary; }
    bool start_elsewhere() const override { return GetParam().elsewhere; }
    std::string log() const override {
        return std::string(GetParam().binary) == EditorProgram::console_program ? program->output() : program->log();
    }
    std::optional<fs::path> make_workspace(const fs::path& folder) override { return GetParam().workspace(folder); }

    std::optional<ScopedEnv> host;
};

TEST_P(BadStartTest, ItStaysUpShowsTheMessageAndClosesOnYes) {
    ASSERT_TRUE(workspace) << "no start workspace made";
    utils::Image image;
    ASSERT_TRUE(wait_for(modal_open, 30s, &image)) << "no message shown";
    write_test_png("app_x11_start_message_" + test_name(), screen->grab_root());
    EXPECT_FALSE(program->wait_exit(0ms));
    // Each message has one button; a later one follows when it is answered.
    for (int answered = 0; answered < 4 && modal_open(shot()); ++answered) {
        std::vector<Rect> buttons;
        ASSERT_TRUE(wait_for(
            [&](const utils::Image& s) {
                // A long message makes a wide popup.
                buttons = modal_buttons(s, client.width / 2);
                return buttons.size() == 1;
            },
            10s))
            << "a message without its one button";
        click(buttons[0]);
        wait_for([](const utils::Image& s) { return !modal_open(s); }, 10s);
        settle();
    }
    EXPECT_FALSE(modal_open(shot()));
    EXPECT_NE(log().find(GetParam().logged), std::string::npos) << "\"" << GetParam().logged << "\" not logged";
    close_with_yes();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BadStartTest,
    ::testing::Values(BadStart{"DamagedTableHeader", EditorProgram::gui_program, damaged_table_header, nullptr,
                               "Table Not Found Mesh_Table"},
                      BadStart{"DamagedTableHeaderConsole", EditorProgram::console_program, damaged_table_header,
                               nullptr, "Table Not Found Mesh_Table"},
                      BadStart{"JsonFormWithABadComponent", EditorProgram::gui_program, json_with_bad_component,
                               nullptr, "Exception while reading Data from Translation"},
                      BadStart{"UpdateHostNotFound", EditorProgram::gui_program, sample, "nowhere.invalid",
                               "Checking Updates BG"},
                      // Its resources are found beside it, and the message names the file.
                      BadStart{"ConsoleGivenAModelFromAnotherFolder", EditorProgram::console_program, a_model,
                               nullptr, "Unreachable Code while Loading workspace", true},
                      BadStart{"NoSuchWorkspace", EditorProgram::gui_program, missing_workspace, nullptr,
                               "Not Found"},
                      BadStart{"NotAWorkspace", EditorProgram::gui_program, a_model, nullptr,
                               "Is Not A Workspace", true}),
    [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

// An update server that completes TLS (with the test CA, which the program is told to trust) and
// then never answers.
class SilentUpdateServerTest : public EditorProgramTest {
protected:
    void SetUp() override {
        TlsServerMode mode;
        mode.silent = true;
        server.emplace(pki.good.cert_file, pki.good.key_file, mode);
        host.emplace("VELMAR_UPDATE_HOST", "127.0.0.1");
        port.emplace("VELMAR_UPDATE_PORT", std::to_string(server->port()));
        trust.emplace("SSL_CERT_FILE", pki.ca_file().string());
        EditorProgramTest::SetUp();
    }

    TempDir dir;
    TestPki pki{dir.path()};
    std::optional<TlsTestServer> server;
    std::optional<ScopedEnv> host, port, trust;
};

// "Help > Check for Updates" waits for the server on a background task: the editor says that it
// checks and goes on presenting frames while the server stays silent.
TEST_F(SilentUpdateServerTest, CheckForUpdatesLeavesTheEditorPresenting) {
    wait_until_ready();
    const auto help = open_menu(6);  // "About", "Check for Updates"
    ASSERT_EQ(help.size(), 2u) << "the Help menu did not open";
    click(help[1]);
    utils::Image image;
    ASSERT_TRUE(wait_for(modal_open, 20s, &image)) << "nothing says that it checks";
    write_test_png("app_x11_checking_for_updates", screen->grab_root());
    EXPECT_FALSE(program->wait_exit(0ms));
    // The log file is written on its own time: the line may follow the message it led to.
    EXPECT_TRUE(logged("Check for Updates Clicked", 1, 10s));
    // The message is static, so an idle editor presents nothing; it still answers: its one
    // button lights up under the pointer, and closes it while the check still waits.
    std::vector<Rect> buttons;
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return (buttons = modal_buttons(s)).size() == 1; }, 10s, &image));
    move_pointer(client.x + buttons[0].centre_x(), client.y + buttons[0].centre_y());
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(image, s, buttons[0]).empty(); }, 10s))
        << "the button did not light up under the pointer";
    click(buttons[0]);
    EXPECT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 10s)) << "the message stayed";
    EXPECT_EQ(open_menu(0, 8).size(), 8u) << "the File menu did not open while the check waits";
}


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

// A flat grid of `side` x `side` squares, two triangles each.
void write_grid_obj(const fs::path& file, int side) {
    std::string text;
    text.reserve(std::size_t(side + 1) * (side + 1) * 24 + std::size_t(side) * side * 2 * 32);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = y * (side + 1) + x + 1, b = a + 1, c = a + side + 1, d = c + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
            text += "f " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
        }
    }
    std::ofstream(file, std::ios::binary) << text;
}

TEST_F(EditorWithChooserTest, ALargeModelIsReadWhileFramesGoOnAndCancelLeavesTheSceneAsItWas) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path model = files / "two_million_triangles.obj";
    write_grid_obj(model, 1000);
    std::vector<Rect> boxes;
    ASSERT_NO_FATAL_FAILURE(start_import(model, boxes));
    // While the file is read the popup shows the time it takes and a single button, "Cancel".
    std::vector<Rect> cancel;
    ASSERT_TRUE(wait_for(
        [&](const utils::Image& s) {
            cancel = blue_boxes(s, popup_area());
            return modal_open(s) && cancel.size() == 1 && cancel[0].y != boxes[0].y;
        },
        20s))
        << "no running import with its Cancel";
    write_test_png("app_x11_import_running", screen->grab_root());
    // The popup answers while the read runs: Cancel lights up under the pointer.
    const utils::Image before_hover = shot();
    move_pointer(client.x + cancel[0].centre_x(), client.y + cancel[0].centre_y());
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(before_hover, s, cancel[0]).empty(); }, 20s))
        << "Cancel did not light up under the pointer during the import";
    ASSERT_EQ(log().find("3D Object Read From"), std::string::npos)
        << "the read ended before Cancel could be clicked";
    click(cancel[0]);
    ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s)) << "Cancel left the popup";
    // The read goes on to its end; then its model is dropped, not added.
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (log().find("3D Object Read From") == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(log().find("3D Object Read From"), std::string::npos) << "the read never ended";
    expect_editor_answers();
    EXPECT_FALSE(modal_open(shot())) << "a message about the cancelled import";
    write_test_png("app_x11_import_cancelled", screen->grab_root());
    close_by_menu();
    const std::string text = log();
    EXPECT_NE(text.find("Import From " + model.string() + " Cancelled"), std::string::npos);
    EXPECT_EQ(text.find("3D Object Imported"), std::string::npos) << "the cancelled model came into the scene";
    fs::remove(model);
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
    EXPECT_NE(text.find("Skybox Create Failed Cube Face 3 (bottom) Is 512 x 512, Face 0 (right) 211 x 211"), std::string::npos);
    EXPECT_EQ(text.find("Syk Box Create"), std::string::npos);
}

// Six faces written as JPEG by ffmpeg, each its own colour: a viewer at rotation 0 sees "front"
// above the sample's floor, and no other face; a second skybox replaces the first. Then Create >
// Lights > "Point Light" lights the floor where it stands.
TEST_F(EditorWithChooserTest, AJpegSkyboxShowsItsFrontAheadAndAPointLightLightsTheFloor) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const std::vector<std::pair<const char*, Rgb>> faces{{"front", {255, 128, 0}}, {"back", {0, 160, 0}},
                                                          {"left", {255, 0, 255}}, {"right", {255, 255, 0}},
                                                          {"top", {0, 255, 255}},  {"bottom", {128, 0, 255}}};
    const fs::path folder = files / "jpeg_sky";
    fs::create_directories(folder);
    for (const auto& [face, c] : faces) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", c.r, c.g, c.b);
        ASSERT_EQ(run_program({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=64x64",
                               "-frames:v", "1", "-y", (folder / (std::string(face) + ".jpg")).string()}),
                  0);
    }
    wait_until_ready();
    const Rect display = cell("Standard Minimal", "Screen Display", client);
    // The sky above the sample's objects: the upper fifth of the display, inside its frame.
    const Rect sky{display.x + 16, display.y + menu_height + 12, display.width - 32, display.height / 5};
    const auto face_pixels = [&](const utils::Image& s) {
        std::vector<int> counts(faces.size(), 0);
        for (int y = sky.y; y < sky.bottom(); y += 3)
            for (int x = sky.x; x < sky.right(); x += 3)
                for (std::size_t f = 0; f < faces.size(); ++f) counts[f] += near(pixel_at(s, x, y), faces[f].second, 40);
        return counts;
    };
    answer_with(folder);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto items = menu_items(2, 4);
        ASSERT_EQ(items.size(), 4u) << "the Create menu did not open";
        click(items.back());  // "Create SkyBox"
        const auto boxes = popup_buttons(3);
        ASSERT_EQ(boxes.size(), 3u) << "no \"SkyBox Create\" popup";
        ASSERT_TRUE(choose_and_confirm(boxes)) << "the chosen folder never reached the popup";
        utils::Image image;
        const bool front = wait_for([&](const utils::Image& s) { return face_pixels(s)[0] > 200; }, 20s, &image);
        write_test_png("app_x11_jpeg_skybox", image);
        ASSERT_TRUE(front) << "\"front\" is not ahead";
        const auto counts = face_pixels(image);
        for (std::size_t f = 1; f < faces.size(); ++f) EXPECT_LT(counts[f], counts[0] / 50) << faces[f].first << " shows";
        close_menu();
    }

    // Create > "Lights" opens its list on hover; "Point Light" is its third item.
    const auto floor_light = [&](const utils::Image& s) {
        long sum = 0;
        for (int y = display.y + display.height * 62 / 100; y < display.y + display.height * 80 / 100; y += 2)
            for (int x = display.centre_x() - display.width / 16; x < display.centre_x() + display.width / 16; x += 2) {
                const Rgb c = pixel_at(s, x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    };
    settle();
    const long unlit = floor_light(shot());
    const auto create = open_menu(2);
    ASSERT_GE(create.size(), 2u);
    settle();
    const utils::Image before = shot();
    move_pointer(client.x + create[1].centre_x(), client.y + create[1].centre_y());
    const auto marks = text_words(before, {create[1].x, create[1].y, 200, create[1].height}, 16);
    ASSERT_EQ(marks.size(), 2u) << "\"Lights\" and its arrow";
    const auto lights = popup_lines(before, {marks[1].right() + 4, menu_height, 90, client.height - menu_height});
    ASSERT_EQ(lights.size(), 3u) << "\"Direction Light\", \"Spot Light\", \"Point Light\"";
    click(lights[2]);
    utils::Image lit;
    const bool brighter = wait_for([&](const utils::Image& s) { return floor_light(s) > unlit + unlit / 10; }, 20s, &lit);
    write_test_png("app_x11_point_light", lit);
    EXPECT_TRUE(brighter) << "the floor under the point light is no brighter: " << unlit << " -> " << floor_light(lit);
    close_menu();
    close_by_menu();

    const std::string text = log();
    EXPECT_NE(text.find("Point Light Point Light Add"), std::string::npos);
    std::size_t made = 0;
    for (std::size_t at = text.find("Syk Box Create"); at != std::string::npos; at = text.find("Syk Box Create", at + 1)) ++made;
    EXPECT_EQ(made, 2u);
    EXPECT_NE(text.find("SkyBox Replaced"), std::string::npos) << "the second skybox did not replace the first";
    // The stand-in's arguments: the chooser's title as the popup asks for it.
    EXPECT_NE(slurp(files / "zenity_args").find("--title=Choose Skybox Folder"), std::string::npos);
}

// Started from a folder of the user's on a relative path: the workspace of that folder opens,
// though the program works in its own folder.
class StartedElsewhereTest : public EditorProgramTest {
protected:
    bool start_elsewhere() const override { return true; }
};

TEST_F(StartedElsewhereTest, ARelativeWorkspacePathOpensThatWorkspace) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    wait_until_ready();
    EXPECT_FALSE(modal_open(shot())) << "a message at start-up";
    expect_signal_closes(SIGTERM);
    EXPECT_NE(log().find("Starting with Workspace " + workspace->lexically_normal().string()), std::string::npos);
}

// The console program is the same editor logging to its console.
class ConsoleProgramTest : public EditorProgramTest {
protected:
    const char* binary() const override { return EditorProgram::console_program; }
    std::string log() const override { return program->output(); }
};

TEST_F(ConsoleProgramTest, CtrlCClosesItAsAConfirmedCloseDoes) { expect_signal_closes(SIGINT); }

// The sample's spot light gets a program file that holds no program.
class BrokenLightProgramTest : public EditorProgramTest {
protected:
    std::map<fs::path, std::string> replaced_files() const override {
        return {{"resources/shaders/materials/phong_spot_ps.dxbc", "no program in here"}};
    }
};

// The spot light is left out and the view shows the sample lit by its directional light: the
// cube's blue and the sphere's red show only where a light reaches them (ambient light is grey),
// and a shadow map shown as the picture would be a white slab. The failure, repeated every frame,
// is logged once and then only with its count.
TEST_F(BrokenLightProgramTest, TheViewIsLitByTheOtherLightsAndTheFailureLoggedOnce) {
    if (!workspace) GTEST_SKIP() << "the build laid out no sample workspace";
    const Rect display = cell("Standard Minimal", "Screen Display", client);
    const auto lit = [&](const utils::Image& s) {
        int red = 0, blue = 0, white = 0, all = 0;
        for (int y = display.y + menu_height + 12; y < display.bottom() - 12; y += 2)
            for (int x = display.x + 12; x < display.right() - 12; x += 2) {
                const Rgb c = pixel_at(s, x, y);
                ++all;
                red += c.r > c.g + 60 && c.r > c.b + 60;
                blue += c.b > c.r + 60 && c.b > c.g + 30;
                white += c.r > 220 && c.g > 220 && c.b > 220;
            }
        return red > 30 && blue > 30 && white < all / 4;
    };
    utils::Image image;
    const bool shown = wait_for(lit, 20s, &image);
    write_test_png("app_x11_broken_light_program", image);
    EXPECT_TRUE(shown) << "the view does not show the lit sample";

    // Frames drawn past the repeat interval of the error log (the moving pointer draws every
    // tick), until a repeat is counted; then the log is read.
    const auto first_frames = std::chrono::steady_clock::now();
    while_pointer_moves([&] {
        const auto end = first_frames + 60s;
        while (log().find("times more)") == std::string::npos && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100ms);
    });
    ASSERT_FALSE(program->wait_exit(0ms)) << "the program ended";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first_frames).count() + 20.0;
    // Every camera's pass of that light fails every frame; each is logged the first time, then at
    // most once per five seconds with the number of repeats.
    const int most = 1 + int(seconds / 5);
    std::map<std::string, int> per_step;
    int counted = 0, device_errors = 0;
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);) {
        device_errors += line.find("Get Shader Input Byte invalid") != std::string::npos;
        const auto failed = line.find(" Frame Step Failed: ");
        if (failed == std::string::npos) continue;
        const auto level = line.find("[error] ");
        if (level == std::string::npos) continue;
        const auto step = level + 8;
        ++per_step[line.substr(step, failed - step)];
        counted += line.find("times more)") != std::string::npos;
    }
    ASSERT_FALSE(per_step.empty()) << "the failing light pass was not logged";
    for (const auto& [step, lines] : per_step) {
        EXPECT_TRUE(step.starts_with("Light Pass ")) << step << " failed";
        EXPECT_LE(lines, most) << step;
    }
    EXPECT_GE(counted, 1) << "the repeats were not counted";
    EXPECT_GE(device_errors, 1);
    EXPECT_LE(device_errors, most) << "the lower layer's error every frame";
}

}  // namespace
}  // namespace velmar::test
