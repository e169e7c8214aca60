// The editor layer on a window under Xvfb, worked from outside with xdotool and photographed
// with ImageMagick's import.
#include "support/editor_harness.hpp"
#include "utils/process/heap_settings.hpp"
#include "ui/layer/clipboard.hpp"
#include "ui/windows/dock_placement.hpp"
#include "utils/images/image_codec.hpp"
#include "platform/win32/windows.hpp"
#include "support/qr_reader.hpp"
#include "support/xvfb_server.hpp"
#include "ui/camera_move/cam_remote_popups.hpp"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <imgui.h>
#include <clocale>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmar::test {
namespace {

const bool heap_set = velmar::utils::keep_freed_memory();

constexpr int width = 1024, height = 700;

// Gives the keysym a spare key code of the server's own map, so xdotool types it without
// remapping a key just for that moment (a window that reads the key after the map went back
// would see no character).
void map_spare_key(KeySym sym) {
    Display* d = XOpenDisplay(xvfb_display().c_str());
    ASSERT_TRUE(d);
    if (XKeysymToKeycode(d, sym) == 0) {
        int low = 0, high = 0, per = 0;
        XDisplayKeycodes(d, &low, &high);
        KeySym* map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &per);
        for (int code = high; code >= low; --code) {
            bool empty = true;
            for (int k = 0; k < per; ++k) empty = empty && map[(code - low) * per + k] == NoSymbol;
            if (!empty) continue;
            KeySym syms[2] = {sym, sym};
            XChangeKeyboardMapping(d, code, 2, syms, 1);
            break;
        }
        XFree(map);
        XSync(d, False);
    }
    XCloseDisplay(d);
}

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb_display().empty());
        // SDL's X11 text input hands over non-ASCII characters only under a UTF-8 character type.
        ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
        ASSERT_TRUE(win32::init_video());
        map_spare_key(XK_eacute);
        harness = std::make_unique<EditorHarness>(width, height);
        harness->run_frames(10);
    }
    void TearDown() override { harness.reset(); }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        ASSERT_EQ(run_program(args), 0);
        harness->settle();
    }
    // A press and a release a few frames apart, as a hand does.
    void click_at(int x, int y) {
        xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        xdotool({"mousedown", "1"});
        xdotool({"mouseup", "1"});
    }
    // Opens the test menu and clicks one of its entries.
    void choose(const std::string& item) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            click_at(harness->menu_item("Test").centre_x(), harness->menu_item("Test").centre_y());
            if (!harness->run_until([&] { return harness->menu_item(item).width > 0; }, std::chrono::seconds(2)))
                continue;
            click_at(harness->menu_item(item).centre_x(), harness->menu_item(item).centre_y());
            return;
        }
        FAIL() << "the test menu did not open";
    }
    bool popup_shown(const char* name) {
        return harness->run_until([&] { return harness->popup_body(name).width > 0; });
    }
    // The centre of the first button below `rows_above` text lines in a popup's body.
    std::pair<int, int> first_button(const char* popup, int text_rows, int field_rows) {
        const ScreenRect body = harness->popup_body(popup);
        const float y = ImGui::GetTextLineHeightWithSpacing() * float(text_rows) +
                        ImGui::GetFrameHeightWithSpacing() * float(field_rows) + ImGui::GetFrameHeight() / 2;
        return {body.x + 10, body.y + int(y)};
    }
    utils::Image screenshot() {
        harness->finish_gpu();
        const auto shot = std::filesystem::temp_directory_path() / ("velmar_editor_" + std::to_string(getpid()) + ".png");
        EXPECT_EQ(run_program({"import", "-window", "root", shot.string()}), 0);
        std::ifstream in(shot, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto out_dir = std::filesystem::path(VELMAR_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(out_dir);
        std::filesystem::copy_file(shot, out_dir / "editor_harness.png", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(shot);
        return utils::decode_image_rgba(bytes);
    }
    static std::array<int, 3> rgb(const utils::Image& image, int x, int y) {
        const std::uint8_t* p = &image.data[(std::size_t(y) * image.meta.size.width + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<EditorHarness> harness;
};

// Each window at its table cell in its own colour, and in "Screen Display" the display camera's
// image: the lit cube in the middle, the clear background around it letting the window's colour
// through.
TEST_F(HarnessTest, TheScreenShowsTheMenuBarTheWindowsAtTheirTablePlacesAndTheCube) {
    struct Shown {
        const char* layout;
        std::vector<std::pair<const char*, std::array<int, 3>>> windows;
    };
    const Shown cases[] = {
        {"Standard Minimal",
         {{"Screen Display", {40, 200, 40}}, {"Camera Move Widget", {200, 40, 200}}, {"Video Player", {240, 140, 40}}}},
        {"Creator",
         {{"Screen Display", {40, 200, 40}},
          {"SceneGraph", {200, 40, 40}},
          {"Workspace Assets", {40, 40, 200}},
          {"Object Properties", {200, 200, 40}},
          {"Camera Move Widget", {200, 40, 200}},
          {"Video Player", {240, 140, 40}}}},
    };
    const float menu = ImGui::GetFrameHeight();
    const auto cube = harness->lit_cube_colour();
    const auto near = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[k] - b[k]) > 4) return false;
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        if (std::string(c.layout) == "Creator") {
            choose("Creator Layout");
            ASSERT_TRUE(harness->run_until([&] { return harness->layouts().current_layout() == "Creator"; }));
            harness->run_frames(6);
        }
        ASSERT_TRUE(harness->run_until([&] { return harness->display_image().width > 0; }));
        const ScreenRect client = harness->client_rect();
        // Where each window shows its own colour: the middle of its cell, or for "Screen
        // Display" a corner of the camera's image, outside the cube.
        const auto place_of = [&](const char* name) {
            if (std::string(name) == "Screen Display") {
                const ScreenRect image = harness->display_image();
                return std::pair{image.x + 6, image.y + 6};
            }
            const auto cell = ui::dock_placement(c.layout, name, width, height, menu);
            return std::pair{client.x + int(cell->x + cell->width / 2), client.y + int(cell->y + cell->height / 2)};
        };
        const auto cube_at = [&] {
            const ScreenRect image = harness->display_image();
            return std::pair{image.centre_x(), image.centre_y()};
        };
        // The X server shows a present a little later: photograph until everything shows.
        const auto all_shown = [&](const utils::Image& shot) {
            for (const auto& [name, colour] : c.windows) {
                const auto [x, y] = place_of(name);
                if (rgb(shot, x, y) != colour) return false;
            }
            const auto [x, y] = cube_at();
            return near(rgb(shot, x, y), cube);
        };
        utils::Image image;
        for (int attempt = 0; attempt < 20; ++attempt) {
            harness->run_frames(2);
            image = screenshot();
            if (all_shown(image)) break;
        }
        // The menu bar across the top in the style's menu-bar colour.
        for (const int x : {width - 20, width / 2}) {
            const auto bar = rgb(image, client.x + x, client.y + int(menu / 2));
            const ImVec4 want = ImGui::GetStyle().Colors[ImGuiCol_MenuBarBg];
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(bar[k], (&want.x)[k] * 255.0f, 3.0f) << "menu bar at " << x << " channel " << k;
        }
        for (const auto& [name, colour] : c.windows) {
            SCOPED_TRACE(name);
            const auto cell = ui::dock_placement(c.layout, name, width, height, menu);
            ASSERT_TRUE(cell);
            EXPECT_EQ(harness->layouts().find_widget(name)->last_rect(), *cell);
            const auto [x, y] = place_of(name);
            EXPECT_EQ(rgb(image, x, y), colour);
        }
        // The cube's face lit head-on, in the middle of the image inside the display window.
        const ScreenRect shown = harness->display_image();
        const auto cell = ui::dock_placement(c.layout, "Screen Display", width, height, menu);
        EXPECT_GE(shown.x, client.x + int(cell->x));
        EXPECT_LE(shown.x + shown.width, client.x + int(cell->x + cell->width));
        EXPECT_GE(shown.y, client.y + int(cell->y));
        EXPECT_LE(shown.y + shown.height, client.y + int(cell->y + cell->height));
        const auto [cx, cy] = cube_at();
        const auto seen = rgb(image, cx, cy);
        EXPECT_TRUE(near(seen, cube)) << "cube centre shows " << seen[0] << ", " << seen[1] << ", " << seen[2];
    }
}

// The connect popup's QR code as a phone's camera meets it: a photograph of the screen, cut to the
// popup, read by zbarimg as it is (phone camera apps do not try an inverted code).
TEST_F(HarnessTest, TheConnectPopupsQrCodeReadsOffTheScreenAsItsAddress) {
    const std::string address = "http://192.168.1.20:5000/0123456789abcdef0123456789abcdef/";
    harness->popups().push_popup(
        std::make_unique<cam_wid::ConnectPopUp>("Connect on Online at " + address + " through Browser"));
    ASSERT_TRUE(popup_shown("Connection Pop Up"));
    const auto out_dir = std::filesystem::path(VELMAR_BINARY_DIR) / "test-output";
    std::string read;
    for (int attempt = 0; attempt < 10 && read != address; ++attempt) {
        harness->run_frames(2);
        const utils::Image shot = screenshot();
        const ScreenRect body = harness->popup_body("Connection Pop Up");
        ASSERT_GT(body.width, 0);
        // From the body's top left corner to the window's right and bottom edges, inside the shot.
        const int w = std::min<int>(body.width, int(shot.meta.size.width) - body.x);
        const int h = std::min<int>(body.height, int(shot.meta.size.height) - body.y);
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        utils::Image crop({std::uint64_t(w), std::uint64_t(h)}, utils::pixel::RGBA8);
        for (int y = 0; y < h; ++y)
            std::memcpy(crop.data.data() + std::size_t(y) * crop.meta.row_step,
                        shot.data.data() + (std::size_t(body.y + y) * shot.meta.size.width + std::size_t(body.x)) * 4,
                        std::size_t(w) * 4);
        const auto png = out_dir / "connect_popup.png";
        std::ofstream(png, std::ios::binary) << utils::encode_png(crop);
        read = read_qr_code(png);
    }
    EXPECT_EQ(read, address);
}

TEST_F(HarnessTest, AMenuItemOpensAMessageBoxWhoseOkAnswersTrue) {
    choose("Notify");
    ASSERT_TRUE(popup_shown("Notice"));
    harness->run_frames(4);
    const auto [x, y] = first_button("Notice", 1, 0);
    click_at(x, y);
    ASSERT_TRUE(harness->run_until([&] { return !harness->answers().empty(); }));
    EXPECT_EQ(harness->answers(), (std::vector<std::string>{"true"}));
    EXPECT_EQ(harness->popups().size(), 0u);
}

TEST_F(HarnessTest, TypedTextAndTheClipboardRoundTripNonAsciiText) {
    choose("Ask Name");
    ASSERT_TRUE(popup_shown("Name Box"));
    harness->run_frames(4);
    const ScreenRect body = harness->popup_body("Name Box");
    click_at(body.x + 20, body.y + int(ImGui::GetFrameHeight() / 2));  // into the field
    xdotool({"type", "--delay", "30", "h\xC3\xA9llo"});
    xdotool({"key", "ctrl+a"});
    xdotool({"key", "ctrl+c"});
    std::string copied;
    auto system = imgui::make_system_clipboard();
    ASSERT_TRUE(imgui::get_clipboard_text(*system, copied));
    EXPECT_EQ(copied, "h\xC3\xA9llo");
    xdotool({"key", "BackSpace"});
    xdotool({"key", "ctrl+v"});
    xdotool({"key", "ctrl+v"});
    harness->run_frames(4);
    const auto [x, y] = first_button("Name Box", 0, 1);
    click_at(x, y);
    ASSERT_TRUE(harness->run_until([&] { return !harness->answers().empty(); }));
    EXPECT_EQ(harness->answers(), (std::vector<std::string>{"h\xC3\xA9llo" "h\xC3\xA9llo"}));
}

}  // namespace
}  // namespace velmar::test
