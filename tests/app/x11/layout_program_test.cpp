// The editor program's window layouts as a user meets them on the "xvfb" fixture's server: the
// sample scene in both layouts at the start size and at 1920 x 1080, and the full-screen layout
// entered and left again.
#include "support/child_process.hpp"
#include "support/program_driver.hpp"
#include "support/test_output.hpp"
#include "support/xvfb_server.hpp"
#include "ui/windows/dock_placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <functional>
#include <thread>

namespace velmar::test::layout_program {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The sphere's red under the sample's lights, unlike the blue cube, the grey floor and the grounds.
bool sphere_red(const Rgb& c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; }

void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(run_program(argv), 0) << "xdotool " << args.front();
}

class LayoutProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb_display().empty());
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / name;
        const auto sample = EditorProgram::sample_workspace(VELMAR_BINARY_DIR, folder.string() + "_workspace");
        ASSERT_TRUE(sample) << "the build lays out the sample workspace";
        program = std::make_unique<EditorProgram>(VELMAR_BINARY_DIR, folder, sample);
        screen = std::make_unique<XScreen>();
        ASSERT_TRUE(until([&] { return !(client = screen->window_rect(window_title)).empty(); }, 20s))
            << "no window \"" << window_title << "\"";
        ASSERT_TRUE(until([&] { return menu_titles(shot()).size() >= 2; }, 20s)) << "no menu bar";
    }
    void TearDown() override {
        if (HasFailure() && screen) write_test_png("app_x11_layout_failed", screen->grab_root());
        if (HasFailure() && program) std::cerr << "program log:\n" << program->log() << "\n";
        if (program && !program->wait_exit(0ms)) {
            program->send_signal(SIGTERM);
            EXPECT_EQ(program->wait_exit(5s), 0);
        }
    }

    utils::Image shot() { return screen->grab(client); }
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end || program->wait_exit(0ms)) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    // Pictures until they have stood still for a second (the editor draws only a few frames a
    // second at the larger size).
    utils::Image steady() {
        utils::Image last = shot();
        int same = 0;
        for (int i = 0; i < 100 && same < 4; ++i) {
            std::this_thread::sleep_for(250ms);
            utils::Image now = shot();
            same = now.data == last.data ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }
    // Held for a while, as a user clicks: at 1920 x 1080 the software renderer draws a few frames a
    // second, and a press and release between two frames would be one the editor never sees.
    void click(int x, int y) {
        move_pointer(client.x + x, client.y + y);
        xdotool({"mousedown", "1"});
        std::this_thread::sleep_for(900ms);
        xdotool({"mouseup", "1"});
    }
    Rect cell(const char* layout, const char* window) const {
        const auto place =
            ui::dock_placement(layout, window, float(client.width), float(client.height), menu_height);
        if (!place) return {};
        return {int(place->x), int(place->y), int(place->width), int(place->height)};
    }

    void resize(int width, int height) {
        // To the root's corner first: grown where it was opened, centred, it would leave the root.
        xdotool({"search", "--sync", "--name", window_title, "windowmove", "%@", "0", "0", "windowsize", "%@",
                 std::to_string(width), std::to_string(height)});
        ASSERT_TRUE(until(
            [&] {
                client = screen->window_rect(window_title);
                return client.width == width && client.height == height;
            },
            10s));
        // The editor has drawn at the new size: its menu bar reaches the new right edge.
        ASSERT_TRUE(until([&] { return menu_titles(shot()).size() >= 2; }, 20s));
    }

    // View > Layout > `layout`, found in the pictures: the menu's items, then the list that
    // "Layout" opens on hover at its right.
    // Opens the `index`th menu of the bar: the lines of its items, and the picture with it open.
    std::vector<Rect> open_menu(std::size_t index, utils::Image& menu) {
        const utils::Image before = steady();
        const auto titles = menu_titles(before);
        if (titles.size() <= index) return {};
        click(titles[index].centre_x(), titles[index].centre_y());
        const Rect column{titles[index].x - 16, menu_height, 90, std::min(260, client.height - menu_height)};
        const bool shown = until([&] { return !changed_area(before, shot(), column).empty(); }, 10s);
        if (!shown) return {};
        menu = steady();
        return text_lines(menu, changed_area(before, menu, column));
    }

    void apply_layout(const std::string& layout) {
        utils::Image menu;
        const auto items = open_menu(1, menu);
        ASSERT_FALSE(items.empty()) << "the View menu did not open";
        const Rect item = items.back();  // "Layout" is the menu's last item
        move_pointer(client.x + item.centre_x(), client.y + item.centre_y());
        const Rect right{item.right() + 40, menu_height, 200, client.height / 2};
        std::vector<Rect> lines;
        ASSERT_TRUE(until(
            [&] {
                const utils::Image now = shot();
                const Rect changed = changed_area(menu, now, right);
                lines = changed.empty() ? std::vector<Rect>{} : text_lines(now, changed);
                return lines.size() >= 2;
            },
            10s))
            << "no list of layouts";
        const utils::Image list = steady();
        lines = text_lines(list, changed_area(menu, list, right));
        ASSERT_GE(lines.size(), 2u);
        const Rect chosen = layout == "Creator" ? lines[1] : lines[0];
        click(chosen.centre_x(), chosen.centre_y());
        // Applied: a window the layout alone places shows its title along the top of its cell.
        const char* marker = layout == "Creator" ? "SceneGraph" : "Screen Display";
        ASSERT_TRUE(until([&] { return title_in(shot(), layout.c_str(), marker); }, 10s)) << layout << " not applied";
    }

    bool title_in(const utils::Image& image, const char* layout, const char* name) const {
        const Rect place = cell(layout, name);
        const auto title = text_words(image, {place.x + 30, place.y + 3, place.width - 30, menu_height - 6}, 16);
        return !title.empty() &&
               std::abs(title.front().x + (title.back().right() - title.front().x) / 2 - place.centre_x()) <= 20;
    }

    // Its title centred along the cell's top and its ground inside the cell's lower edge.
    void expect_window_in(const utils::Image& image, const char* layout, const char* name) {
        SCOPED_TRACE(std::string(name) + " in " + layout);
        const Rect place = cell(layout, name);
        ASSERT_FALSE(place.empty());
        const auto title = text_words(image, {place.x + 30, place.y + 3, place.width - 30, menu_height - 6}, 16);
        ASSERT_FALSE(title.empty()) << "no title at the top of the cell";
        EXPECT_NEAR(title.front().x + (title.back().right() - title.front().x) / 2, place.centre_x(), 20);
        EXPECT_TRUE(near(pixel_at(image, place.x + 4, place.bottom() - 20), window_ground, 6));
    }

    // The sphere's bounding box inside "Screen Display".
    Rect sphere_in(const utils::Image& image, const char* layout) {
        const Rect place = cell(layout, "Screen Display");
        int x0 = image.meta.size.width, y0 = image.meta.size.height, x1 = -1, y1 = -1;
        for (int y = place.y + menu_height; y < place.bottom() - 4; ++y)
            for (int x = place.x + 4; x < place.right() - 4; ++x)
                if (sphere_red(pixel_at(image, x, y)))
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0) return {};
        return {x0, y0, x1 + 1 - x0, y1 + 1 - y0};
    }

    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<XScreen> screen;
    Rect client;
};

TEST_F(LayoutProgramTest, TheSphereIsRoundAndEveryWindowHoldsItsContentInBothLayoutsAndSizes) {
    struct Step {
        int width, height;
        std::string layout;
        bool from_menu;  // else the layout in force, placed for the size
    };
    const Step steps[] = {{800, 600, "Standard Minimal", false},
                          {800, 600, "Creator", true},
                          {1920, 1080, "Creator", false},
                          {1920, 1080, "Standard Minimal", true}};
    for (const Step& step : steps) {
        const bool creator = step.layout == "Creator";
        const char* layout = step.layout.c_str();
        SCOPED_TRACE(testing::Message() << layout << " at " << step.width << " x " << step.height);
        if (client.width != step.width || client.height != step.height) resize(step.width, step.height);
        if (step.from_menu) apply_layout(step.layout);
        const std::vector<const char*> windows =
            creator ? std::vector<const char*>{"Screen Display", "Video Player", "Camera Move Widget", "SceneGraph",
                                               "Workspace Assets", "Object Properties"}
                    : std::vector<const char*>{"Screen Display", "Video Player", "Camera Move Widget"};
        ASSERT_TRUE(until(
            [&] {
                const utils::Image now = shot();
                return std::all_of(windows.begin(), windows.end(),
                                   [&](const char* window) { return title_in(now, layout, window); });
            },
            30s))
            << "the windows never reached their places";
        Rect sphere;
        ASSERT_TRUE(until([&] { return (sphere = sphere_in(shot(), layout)).width > 4; }, 20s)) << "no sphere";
        const utils::Image image = steady();
        sphere = sphere_in(image, layout);
        write_test_png(std::string("app_x11_layout_") + (creator ? "creator_" : "minimal_") +
                           std::to_string(step.width),
                       image);
        // Round: as wide as it is high, within the pixels of its shaded edge.
        EXPECT_NEAR(double(sphere.width) / double(sphere.height), 1.0, 0.08)
            << sphere.width << " x " << sphere.height << " pixels";
        for (const char* window : windows) expect_window_in(image, layout, window);
        if (!creator) continue;
        // "Workspace Assets" shows the assets of the chosen category beside the category
        // buttons, not the buttons alone.
        const Rect assets = cell(layout, "Workspace Assets");
        const int values_x = assets.x + 11 + 175 + 5;
        ASSERT_LT(values_x + 20, assets.right()) << "no room beside the category buttons";
        const auto beside =
            text_lines(image, {values_x, assets.y + menu_height, assets.right() - 8 - values_x, assets.height - 40});
        EXPECT_FALSE(beside.empty()) << "nothing beside the category buttons";
    }
}

// "FullScreen  Alt + F" hides the editor for the display chooser; "Cancel" brings the editor back
// as it was: the menu bar, and the windows in their places with their titles, "Screen Display" not
// pinned over the window. (Alt+F and Escape are the same calls; keys sent with xdotool do not
// reliably reach a program started after another on the shared server, so the menu is used.)
TEST_F(LayoutProgramTest, TheDisplayChooserCanBeCancelled) {
    ASSERT_TRUE(until([&] { return sphere_in(shot(), "Standard Minimal").width > 4; }, 20s)) << "no sphere";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "again");
        utils::Image menu;
        const auto items = open_menu(3, menu);
        ASSERT_GE(items.size(), 2u) << "the Presentation menu did not open";
        click(items[1].centre_x(), items[1].centre_y());  // "FullScreen  Alt + F"
        ASSERT_TRUE(until([&] { return modal_open(shot()); }, 20s)) << "no \"Choose Display\"";
        const utils::Image chooser = steady();
        write_test_png("app_x11_choose_display", chooser);
        EXPECT_TRUE(menu_titles(chooser).empty()) << "the menu bar stayed";
        // A button per display, then "Cancel", one under the other.
        const auto buttons = modal_button_rows(chooser);
        ASSERT_GE(buttons.size(), 2u) << "a display and \"Cancel\"";
        click(buttons.back().centre_x(), buttons.back().centre_y());
        ASSERT_TRUE(until([&] { return !modal_open(shot()) && menu_titles(shot()).size() >= 2; }, 20s))
            << "the chooser stayed";
        const utils::Image image = steady();
        expect_window_in(image, "Standard Minimal", "Screen Display");
        expect_window_in(image, "Standard Minimal", "Camera Move Widget");
        expect_window_in(image, "Standard Minimal", "Video Player");
    }
}

}  // namespace
}  // namespace velmar::test::layout_program
