#pragma once
// The fixtures of the editor program's X11 tests: the program started from a fresh folder (on the
// sample workspace when the build laid one out), its window photographed and worked with xdotool,
// and a scripted file chooser.
#include "support/child_process.hpp"
#include "support/program_driver.hpp"
#include "support/temp_dir.hpp"
#include "support/test_output.hpp"
#include "support/undrawable_models.hpp"
#include "support/xvfb_server.hpp"
#include "test_pki.hpp"
#include "tls_test_server.hpp"
#include "ui/windows/dock_placement.hpp"
#include "utils/images/png_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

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

// The children of `parent` whose command name is `name`.
std::vector<pid_t> child_processes(pid_t parent, const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string text;
        try {
            std::ifstream stat(entry.path() / "stat");
            text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
        } catch (const std::exception&) {
            continue;  // ended while being read
        }
        // "pid (comm) state ppid ...": the name may hold blanks, so it ends at the last ')'.
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && text.substr(open + 1, close - open - 1) == name) found.push_back(std::stoi(id));
    }
    return found;
}

// How many of `pid`'s open file descriptors name a file called `name`.
std::size_t open_descriptors(pid_t pid, const std::string& name) {
    std::size_t found = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "fd", error)) {
        std::error_code gone;  // closed while being read
        const fs::path target = fs::read_symlink(entry.path(), gone);
        if (!gone && target.filename() == name) ++found;
    }
    return found;
}

// Running or a zombie nobody reaped: either way still there.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0; }

Rect cell(const char* layout, const char* window, const Rect& client) {
    const auto place = ui::dock_placement(layout, window, float(client.width), float(client.height), menu_height);
    if (!place) return {};
    return {int(place->x), int(place->y), int(place->width), int(place->height)};
}

// How often `line` stands in `text`.
std::size_t occurrences(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

class EditorProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb_display().empty());
        const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / test_name();
        workspace = make_workspace(folder.string() + "_workspace");
        // Started from a folder of the user's, with the start path relative to it.
        std::optional<fs::path> started_in, argument = workspace;
        if (start_elsewhere()) {
            started_in = folder.string() + "_elsewhere";
            fs::create_directories(*started_in);
            if (workspace) argument = fs::relative(*workspace, *started_in);
        }
        screen = std::make_unique<XScreen>();
        start_program(folder, argument, started_in);
    }

    // Starts the program from `folder` on `argument` and waits for its first frame.
    void start_program(const fs::path& folder, const std::optional<fs::path>& argument,
                       const std::optional<fs::path>& started_in = std::nullopt) {
        program = std::make_unique<EditorProgram>(VELMAR_BINARY_DIR, folder, argument, binary(), unset_env(),
                                                  replaced_files(), started_in);
        const auto end = std::chrono::steady_clock::now() + 20s;
        while ((client = screen->window_rect(window_title)).empty()) {
            ASSERT_FALSE(program->wait_exit(0ms)) << "the program ended at start-up:\n" << log();
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "no window \"" << window_title << "\"";
            std::this_thread::sleep_for(20ms);
        }
        // The first presented frame: the menu bar with its titles (dimmed under a message shown
        // at start-up).
        ASSERT_TRUE(wait_for([](const utils::Image& shot) { return menu_titles(shot).size() >= 2 || modal_open(shot); },
                             20s))
            << "the window never showed the menu bar";
    }

    void TearDown() override {
        if (HasFailure()) {
            if (screen) write_test_png(std::string("app_x11_failed_") + test_name(), screen->grab_root());
            if (program) std::cerr << "program log:\n" << log() << "\n";
        }
    }

    // The program under test, and the workspace it starts on (made in `folder`).
    virtual const char* binary() const { return EditorProgram::gui_program; }
    // Whether it is started from another folder than its own, on a relative start path.
    virtual bool start_elsewhere() const { return false; }
    // Variables of the tests' environment the program does not get.
    virtual std::vector<std::string> unset_env() const { return {}; }
    virtual std::optional<fs::path> make_workspace(const fs::path& folder) { return start_workspace(folder); }
    // Files of its folder given other contents.
    virtual std::map<fs::path, std::string> replaced_files() const { return {}; }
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

    // Usable as a file name (a parameterised test's name holds a '/').
    static std::string test_name() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    // The window's picture.
    utils::Image shot() { return screen->grab(client); }
    // Runs `during` while the pointer goes to and fro over the bottom dock window's ground: every
    // tick then draws, as an idle editor's do not.
    void while_pointer_moves(const std::function<void()>& during) {
        std::atomic<bool> done{false};
        std::thread pointer([&] {
            for (int step = 0; !done; ++step) {
                move_pointer(client.x + 100 + (step % 2) * 40, client.y + client.height - 40);
                std::this_thread::sleep_for(30ms);
            }
        });
        during();
        done = true;
        pointer.join();
    }
    // Waits until `line` is logged `count` times.
    bool logged(const std::string& line, std::size_t count, std::chrono::milliseconds limit) {
        return eventually([&] { return occurrences(log(), line) >= count; }, limit);
    }
    static bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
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

    // The window moved to the root's corner (grown where it was opened, centred, it would leave
    // the root) and resized; returns once the editor has drawn at the new size.
    void resize(int width, int height) {
        xdotool({"search", "--sync", "--name", window_title, "windowmove", "%@", "0", "0", "windowsize", "%@",
                 std::to_string(width), std::to_string(height)});
        const auto end = std::chrono::steady_clock::now() + 10s;
        while ((client = screen->window_rect(window_title)).width != width || client.height != height) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the window kept its size";
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(wait_for([](const utils::Image& s) { return menu_titles(s).size() >= 2; }, 20s));
        settle();
    }

    // Photographs until `area` has stood still for `still` (or `limit` has passed); when it last
    // changed.
    std::chrono::steady_clock::time_point last_change(const Rect& area, std::chrono::milliseconds still,
                                                      std::chrono::milliseconds limit = 120s) {
        utils::Image last = shot();
        auto changed = std::chrono::steady_clock::now();
        wait_for(
            [&](const utils::Image& s) {
                const auto now = std::chrono::steady_clock::now();
                if (!changed_area(last, s, area).empty()) last = s, changed = now;
                return now - changed >= still;
            },
            limit);
        return changed;
    }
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
    // Opens the menu whose title is the `index`th of the bar; returns its items' lines of text
    // (once `expected` of them show, when given).
    std::vector<Rect> open_menu(std::size_t index, std::size_t expected = 0) {
        settle();
        const utils::Image before = shot();
        const auto titles = menu_titles(before);
        if (titles.size() <= index) return {};
        // The items start below their title's first letter; no menu is taller than the column, so
        // windows further down cannot pass for items.
        const Rect column{titles[index].x - 16, menu_height, 60, std::min(260, client.height - menu_height)};
        click(titles[index]);
        auto lines = popup_lines(before, column, expected);
        if (lines.empty()) {
            // A click can be lost while a slow frame runs: try once more.
            settle();
            click(titles[index]);
            lines = popup_lines(before, column, expected);
        }
        return lines;
    }
    // The lines of text that appeared in `column` since `before`, once their count stands still
    // (and is `expected`, when given: on a busy machine the menu may come frames after something
    // else changed in the column): a popup's items, taken in a column narrow enough to hold
    // nothing else.
    std::vector<Rect> popup_lines(const utils::Image& before, const Rect& column, std::size_t expected = 0) {
        std::vector<Rect> seen;
        const bool steady = wait_for(
            [&](const utils::Image& image) {
                const Rect changed = changed_area(before, image, column);
                auto lines = changed.empty() ? std::vector<Rect>{} : popup_items(text_lines(image, changed));
                const bool same = !lines.empty() && lines.size() == seen.size() && lines.back().y == seen.back().y;
                seen = std::move(lines);
                return same && (expected == 0 || seen.size() == expected);
            },
            20s);
        if (!steady) return {};
        return seen;
    }
    // A popup's items stand at one spacing; whatever changed further down the column (a window's
    // hover state, say) is not one of them.
    static std::vector<Rect> popup_items(std::vector<Rect> lines) {
        for (std::size_t i = 2; i < lines.size(); ++i) {
            const int step = lines[1].y - lines[0].y;
            if (lines[i].y - lines[i - 1].y > step + step / 2) {
                lines.resize(i);
                break;
            }
        }
        return lines;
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

    // "Screen Display" shows the scene: more than its ground inside it.
    bool scene_shown(const utils::Image& s) const {
        const Rect display = cell("Standard Minimal", "Screen Display", client);
        int other = 0;
        for (int y = display.y + menu_height + 12; y < display.bottom() - 12; y += 2)
            for (int x = display.x + 12; x < display.right() - 12; x += 2)
                other += !near(pixel_at(s, x, y), window_ground, 20);
        return other > display.width * display.height / 4 / 200;
    }
    // Once the start workspace is in and the picture stands still: the editor takes input.
    void wait_until_ready() {
        EXPECT_TRUE(wait_for([this](const utils::Image& s) { return scene_shown(s); }, 20s))
            << "no scene in \"Screen Display\"";
        settle();
    }

    // View > Layout > "Creator"; returns once the list of layouts has closed and the picture
    // stands still.
    void choose_creator_layout() {
        // A click can be lost twice on a busy machine: the menu tried again from the bottom dock.
        std::vector<Rect> view;
        for (int attempt = 0; attempt < 3 && view.empty(); ++attempt) {
            if (attempt > 0) {
                click(40, client.height - 40);
                settle();
            }
            view = open_menu(1);
        }
        // "Screens" (greyed while there are no screens), then "Layout".
        ASSERT_FALSE(view.empty()) << "the View menu did not show";
        const Rect layout_item = view.back();
        // "Layout" opens its list of layouts on hover, right of the arrow that marks it.
        settle();
        const utils::Image before = shot();
        // Narrow enough to stay clear of the windows right of the menu.
        const auto marks = text_words(before, {layout_item.x, layout_item.y, 200, layout_item.height}, 16);
        ASSERT_EQ(marks.size(), 2u) << "\"Layout\" and its arrow";
        move_pointer(client.x + layout_item.centre_x(), client.y + layout_item.centre_y());
        const auto layouts =
            popup_lines(before, {marks[1].right() + 4, menu_height, 70, client.height - menu_height});
        ASSERT_EQ(layouts.size(), 2u) << "\"Standard Minimal\" and \"Creator\"";
        click(layouts[1]);
        // Another window's title may sit where the camera moves' title goes, so the list closing
        // is what tells the choice was taken.
        const Rect list{layouts[1].x, layouts[0].y, layouts[1].width, layouts[1].bottom() - layouts[0].y};
        EXPECT_TRUE(wait_for([&](const utils::Image& s) { return text_lines(s, list).size() < 2; }, 10s));
        settle();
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

    // Asks to close and answers "Yes": the program ends with exit code 0 within 5 s.
    void close_with_yes() {
        ASSERT_TRUE(ask_to_close()) << "no \"Application Close\" popup";
        const auto buttons = close_buttons();
        ASSERT_EQ(buttons.size(), 2u) << "the popup's buttons";
        const auto status = answer_yes(buttons[0]);
        ASSERT_TRUE(status) << "still running 5 s after \"Yes\"";
        EXPECT_EQ(*status, 0);
    }

    // Clicks "Yes"; the exit status once the program has ended within 5 s of taking the answer
    // (the popup going away), none otherwise.
    std::optional<int> answer_yes(const Rect& yes) {
        click(yes);
        wait_for([&](const utils::Image& s) { return !modal_open(s) || program->wait_exit(0ms); }, 20s);
        return program->wait_exit(5s);
    }

    std::optional<fs::path> workspace;
    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<XScreen> screen;
    Rect client;
};

// The bounding box of the pixels inside `area` that `wanted` takes (at least 20 of them).
Rect coloured(const utils::Image& image, const Rect& area, const std::function<bool(const Rgb&)>& wanted) {
    int x0 = area.right(), y0 = area.bottom(), x1 = -1, y1 = -1, count = 0;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x) {
            if (wanted(pixel_at(image, x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                ++count;
            }
        }
    if (count < 20) return {};
    return {x0, y0, x1 + 1 - x0, y1 + 1 - y0};
}

// The file and folder choosers answer with what the test wrote into "answer": zenity is a script
// found first on the program's PATH.
class EditorWithChooserTest : public EditorProgramTest {
protected:
    void SetUp() override {
        files = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / (test_name() + "_files");
        fs::remove_all(files);
        fs::create_directories(files / "bin");
        answer = files / "answer";
        // It also records its arguments, one per line, each call after the last.
        std::ofstream(files / "bin" / "zenity") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                                                << (files / "zenity_args").string() << "'\ncat '" << answer.string()
                                                << "'\n";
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

    // The left half of where the editor centres its popups (a wide one reaches the left edge):
    // their buttons start at their left side, and the dock windows right of the middle have
    // buttons of their own ("Camera Move Widget" starts just right of it).
    Rect popup_area() const { return {8, client.height / 2 - 170, client.width / 2 - 8, 340}; }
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
    // The buttons in the popup area of `s` that are not where one of `old` was.
    std::vector<Rect> fresh_boxes(const utils::Image& s, const std::vector<Rect>& old) const {
        std::vector<Rect> found;
        for (const Rect& b : blue_boxes(s, popup_area())) {
            bool seen = false;
            for (const Rect& r : old) seen = seen || (std::abs(b.x - r.x) <= 2 && std::abs(b.y - r.y) <= 2);
            if (!seen) found.push_back(b);
        }
        return found;
    }
    // Waits for the message popup (its single "OK") that replaces the popup whose buttons were
    // `replaced` in `before`, and answers it; its picture goes to `name`.
    bool answer_message(const std::vector<Rect>& replaced, const std::string& name) {
        const auto fresh = [&](const utils::Image& s) { return fresh_boxes(s, replaced); };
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
    // File > "Import 3D model (*.obj)", "Choose File" answered with `model`, and "Import";
    // `boxes` gets the popup's "Choose File", path field and "Import" and "Close".
    void start_import(const fs::path& model, std::vector<Rect>& boxes) {
        answer_with(model);
        const auto items = menu_items(0, 8);
        ASSERT_EQ(items.size(), 8u) << "the File menu of an open workspace";
        click(items[6]);
        boxes = popup_buttons(3);
        ASSERT_EQ(boxes.size(), 3u) << "no \"Import 3D\" popup";
        ASSERT_TRUE(choose_and_confirm(boxes)) << "the chosen path never reached the popup";
    }
    // The import, and the message that follows answered.
    void import_model(const fs::path& model) {
        SCOPED_TRACE(model.string());
        std::vector<Rect> boxes;
        ASSERT_NO_FATAL_FAILURE(start_import(model, boxes));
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
            items = open_menu(index, count);
        }
        return items;
    }
    void close_menu() {
        click(40, client.height - 40);  // the empty ground of the bottom dock window
        settle();
    }
    // The editor still runs: the File menu opens on a click (an idle editor presents no frames).
    void expect_editor_answers() {
        EXPECT_FALSE(program->wait_exit(0ms)) << "the program ended";
        EXPECT_EQ(menu_items(0, 8).size(), 8u) << "the File menu did not open";
        close_menu();
    }
    // File > "Save As": the chooser answered with `folder`, the name typed; returns once the new
    // show's pointer file is written and the popup has gone. Its pictures go to `png` + "_popup"
    // and "_filled".
    void save_as(const fs::path& folder, const std::string& name, const std::string& png, fs::path& saved) {
        answer_with(folder);
        // "Open", "Save", "Save As", ...
        const auto items = menu_items(0, 8);
        ASSERT_EQ(items.size(), 8u) << "the File menu of an open workspace";
        click(items[2]);
        // A click lost to a slow frame leaves the menu open: once more.
        if (!wait_for(modal_open, 10s)) click(items[2]);
        ASSERT_TRUE(wait_for(modal_open, 20s)) << "no \"Save WorkSpace\" popup";
        // "Choose Location", "Save", "Cancel"; the folder field under the first, the name under that.
        const auto boxes = popup_buttons(3);
        write_test_png(png + "_popup", screen->grab_root());
        ASSERT_EQ(boxes.size(), 3u) << "no \"Save WorkSpace\" popup";
        const Rect choose = boxes[0], save = boxes[1];
        const Rect folder_row{choose.x + 4, choose.bottom() + 2, 480, save.y - choose.bottom() - 4};
        // The field starts with the open show's folder, which looks like the chosen one as far as
        // it shows: the chooser's end is told by the log.
        const std::size_t choosers = occurrences(log(), "File Explorer Close");
        click(choose);
        ASSERT_TRUE(logged("File Explorer Close", choosers + 1, 20s)) << "the chooser never answered";
        settle();
        const auto lines = text_lines(shot(), folder_row);
        ASSERT_FALSE(lines.empty());
        // The name field: the row between the folder's and "Save".
        const Rect field{choose.x + 4, lines.front().bottom() + 4, 240, save.y - lines.front().bottom() - 8};
        const utils::Image before = shot();
        click(field.x + 40, field.centre_y());
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(before, s, field).empty(); }, 20s))
            << "the name field did not take the click";
        xdotool({"type", "--delay", "40", name});
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !text_words(s, field).empty(); }, 20s));
        write_test_png(png + "_filled", screen->grab_root());
        const std::size_t created = occurrences(log(), "Creating Directory");
        click(save);
        saved = folder / name / (name + ".wbkt");
        ASSERT_TRUE(eventually([&] { return occurrences(log(), "Creating Directory") > created && fs::exists(saved); }, 30s))
            << "nothing saved at " << saved;
        ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s));
    }
    // File > "Close", "Yes".
    void close_by_menu() {
        const auto items = menu_items(0, 8);
        ASSERT_EQ(items.size(), 8u);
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

}  // namespace
}  // namespace velmar::test
