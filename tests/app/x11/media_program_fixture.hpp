#pragma once
// Videos on the sample scene's surfaces as a presenter puts them there: files made by ffmpeg,
// imported through "Video Player" > "Import" > "File Source" with the mouse, the sound caught by
// SDL's disk driver.
#include "editor_program_fixture.hpp"
#include "support/disk_sound.hpp"

namespace velmar::test {
namespace {

// A clip of ffmpeg's testsrc2 (bars red to cyan left to right, the time code at the top left)
// with a steady tone, in MP4: H.264 and AAC unless `video` gives other video options, the picture
// through `filter` first when given.
fs::path make_clip(const fs::path& folder, const std::string& name, int seconds, int tone,
                   const std::vector<std::string>& video = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                   const std::string& filter = "") {
    const fs::path file = folder / (name + ".mp4");
    std::vector<std::string> command{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=s=320x240:r=25:d=" + std::to_string(seconds) + filter,
                                     "-f", "lavfi", "-i",
                                     "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000:d=" + std::to_string(seconds)};
    command.insert(command.end(), video.begin(), video.end());
    for (const char* rest : {"-c:a", "aac", "-shortest"}) command.push_back(rest);
    command.push_back(file.string());
    EXPECT_EQ(run_program(command), 0);
    return file;
}

// The lines of text of the popup the editor centres in its window, an even count of them (its
// middle row falls between two): its edges are found from the middle by its border.
std::vector<Rect> centred_popup_lines(const utils::Image& s, const utils::Image& before) {
    constexpr Rgb border{65, 65, 66};
    const int cx = int(s.meta.size.width) / 2, cy = int(s.meta.size.height) / 2;
    int left = cx;
    while (left > 0 && !near(pixel_at(s, left, cy), border, 6)) --left;
    int top = cy;
    while (top > menu_height && !near(pixel_at(s, left + 2, top), border, 6)) --top;
    if (left == 0 || top == menu_height) return {};
    // A window's edge that was there before is not the popup's.
    if (pixel_at(before, left, cy) == pixel_at(s, left, cy)) return {};
    return text_lines(s, {left + 3, top + 3, 60, 2 * (cy - top) - 6});
}

bool is_red(const Rgb& c) { return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60; }
bool is_cyan(const Rgb& c) { return c.g > 120 && c.b > 120 && c.r + 60 < c.g && c.r + 60 < c.b; }

// The sound goes to SDL's disk driver, at a card's pace.
class EditorMediaTest : public EditorWithChooserTest {
protected:
    void SetUp() override {
        sound = fs::path(VELMAR_BINARY_DIR) / "test-output" / "app_x11" / (test_name() + "_sound.raw");
        fs::create_directories(sound.parent_path());
        fs::remove(sound);
        driver.emplace("SDL_AUDIODRIVER", "disk");
        out.emplace("SDL_DISKAUDIOFILE", sound.string());
        delay.emplace("SDL_DISKAUDIODELAY", std::nullopt);
        EditorWithChooserTest::SetUp();
    }

    // The 3D view of the layout shown.
    Rect view() const {
        const Rect display = cell(layout, "Screen Display", client);
        return {display.x + 12, display.y + menu_height + 12, display.width - 24, display.height - menu_height - 24};
    }
    // The sample's blue cube in the view, once its mesh is in.
    Rect find_cube() {
        const auto blue = [](const Rgb& c) { return c.b > 170 && c.r < 120 && c.g < 150; };
        Rect cube;
        wait_for([&](const utils::Image& s) { return !(cube = coloured(s, view(), blue)).empty(); }, 20s);
        return cube;
    }
    // "Import" of "Video Player": shown once an object is selected.
    std::optional<Rect> import_button(const utils::Image& s) const {
        for (const Rect& b : blue_boxes(s, cell(layout, "Video Player", client)))
            if (b.width >= 50 && b.width <= 70 && b.height >= 20 && b.height <= 30) return b;
        return std::nullopt;
    }
    // A right click on the object at (x, y) selects it; true once "Video Player" offers "Import".
    bool select_at(int x, int y) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            press_for(client.x + x, client.y + y, 300ms, 0, 0, 3);
            if (wait_for([&](const utils::Image& s) { return import_button(s).has_value(); }, 5s)) return true;
        }
        return false;
    }
    void play_on(const Rect& surface, const fs::path& file, utils::Image& shown);
    void first_on_cube(const fs::path& file, const std::string& png, Rect& cube, utils::Image& shown);
    // A playing video elsewhere never lets the whole picture stand still.
    void settle_in(const Rect& area) { last_change(area, 300ms, 5s); }
    // The selection tints its object: a right click on the empty sky lets it show its own picture.
    void deselect() {
        const Rect sky = view();
        press_for(client.x + sky.x + 20, client.y + sky.y + 20, 300ms, 0, 0, 3);
    }
    // "Import", "File Source" in the list of sources, the chooser answered with `file`: returns
    // once the surface has the new source ("New Source Add" logged once more).
    // The import up to the file chosen and confirmed.
    void start_import(const fs::path& file) {
        SCOPED_TRACE(file.string());
        answer_with(file);
        const Rect player = cell(layout, "Video Player", client);
        settle_in(player);
        const auto button = import_button(shot());
        ASSERT_TRUE(button) << "no \"Import\" in \"Video Player\"";
        const utils::Image before = shot();
        click(*button);
        // "Sources List": a popup in the window's middle, one line per creator, "File Source" the
        // second.
        std::vector<Rect> lines;
        ASSERT_TRUE(wait_for(
            [&](const utils::Image& s) {
                lines = centred_popup_lines(s, before);
                return lines.size() == 6;
            },
            20s))
            << "no \"Sources List\": " << lines.size() << " lines";
        // Its first frames may stand elsewhere: the place once the picture stands still.
        settle_in({client.width / 2 - 150, client.height / 2 - 120, 300, 240});
        const utils::Image list = shot();
        write_test_png("app_x11_sources_list", list);
        lines = centred_popup_lines(list, before);
        ASSERT_EQ(lines.size(), 6u);
        click(lines[1]);
        // "File Selection PopUp": "Choose File", the path, "Import"; the buttons of the windows
        // behind it (dimmed) are none of them.
        const auto behind = blue_boxes(list, popup_area());
        const auto fresh = [&](const utils::Image& s) { return fresh_boxes(s, behind); };
        wait_for([&](const utils::Image& s) { return modal_open(s) && fresh(s).size() >= 3; }, 20s);
        settle_in(popup_area());
        const auto boxes = fresh(shot());
        ASSERT_EQ(boxes.size(), 3u) << "no \"File Selection PopUp\"";
        ASSERT_TRUE(choose_and_confirm(boxes)) << "the chosen path never reached the popup";
    }
    void import_video(const fs::path& file) {
        const std::size_t added = occurrences(log(), "New Source Add");
        ASSERT_NO_FATAL_FAILURE(start_import(file));
        ASSERT_TRUE(eventually([&] { return occurrences(log(), "New Source Add") > added; }, 30s))
            << "the surface never got the file";
    }
    std::size_t sound_bytes() const {
        std::error_code error;
        const auto size = fs::file_size(sound, error);
        return error ? 0 : std::size_t(size);
    }

    // Object Properties' "Template 2D" section (the last one) opened, and its "Delete" (the last
    // button) clicked; returns once the deletion is logged.
    void delete_template_component() {
        const std::size_t deleted = occurrences(log(), "Delete Component Click");
        const Rect properties = cell(layout, "Object Properties", client);
        const Rect inside{properties.x, properties.y + menu_height, properties.width, properties.height - menu_height};
        // The sections are below what the small window shows: scrolled to its end.
        const auto to_end = [&] {
            move_pointer(client.x + properties.centre_x(), client.y + properties.centre_y());
            for (int notch = 0; notch < 10; ++notch) xdotool({"click", "5"});
            settle_in(properties);
        };
        const auto delete_button = [&](const utils::Image& s) -> std::optional<Rect> {
            std::optional<Rect> last;
            for (const Rect& b : blue_boxes(s, inside))
                if (b.width >= 70 && b.width <= 90 && b.height >= 20 && b.height <= 30) last = b;
            return last;
        };
        // The library keeps a section open by its place: the one a deleted "Template 2D" left
        // open may show the new one open already. Only "Template 2D" is ever opened here.
        to_end();
        std::optional<Rect> button = delete_button(shot());
        for (int attempt = 0; attempt < 3 && !button; ++attempt) {
            const auto lines = text_lines(shot(), inside);
            ASSERT_FALSE(lines.empty()) << "no sections in \"Object Properties\"";
            click(lines.back());
            to_end();
            button = delete_button(shot());
        }
        ASSERT_TRUE(button) << "the \"Template 2D\" section shows no \"Delete\"";
        click(*button);
        ASSERT_TRUE(logged("Delete Component Click", deleted + 1, 20s)) << "the component was not deleted";
    }
    const char* layout = "Standard Minimal";
    fs::path sound;
    std::optional<ScopedEnv> driver, out, delay;
};

// Where testsrc2 shows inside `area`: the bounding box of its red and cyan bars.
Rect picture_in(const utils::Image& s, const Rect& area) {
    const Rect red = coloured(s, area, is_red), cyan = coloured(s, area, is_cyan);
    if (red.empty() || cyan.empty()) return {};
    const int x0 = std::min(red.x, cyan.x), y0 = std::min(red.y, cyan.y);
    const int x1 = std::max(red.right(), cyan.right()), y1 = std::max(red.bottom(), cyan.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The first pictures may come while the selection's tint is still on, or while the clip before
// still shows: a whole one has its red and cyan bars a third of the surface apart (either way
// round, or the orientation check fails).
bool whole_picture(const utils::Image& s, const Rect& surface) {
    const Rect red = coloured(s, surface, is_red), cyan = coloured(s, surface, is_cyan);
    return !red.empty() && !cyan.empty() && std::abs(red.centre_x() - cyan.centre_x()) > surface.width / 3;
}

// The picture as ffmpeg shows it: red bars left of cyan ones (not mirrored), and the time code's
// dark box over the red bar's top, not its bottom (not upside down): the red stops short of the
// picture's top, where the cyan bar reaches.
void expect_upright(const utils::Image& s, const Rect& area) {
    const Rect red = coloured(s, area, is_red), cyan = coloured(s, area, is_cyan);
    ASSERT_FALSE(red.empty() || cyan.empty()) << "no testsrc2 bars on the surface";
    // Side by side, not one over the other.
    EXPECT_GT(std::abs(red.centre_x() - cyan.centre_x()), std::abs(red.centre_y() - cyan.centre_y()))
        << "the bars lie: the picture is on its side";
    EXPECT_LT(red.centre_x(), cyan.centre_x()) << "the bars run right to left: mirrored or turned";
    const int above = red.y - cyan.y, below = cyan.bottom() - red.bottom();
    EXPECT_GT(above, below + 2) << "the time code is not over the red bar's top: upside down";
}

// The object at the middle of `surface` selected, `file` imported onto it and the selection left;
// `shown` gets the first picture of testsrc2 on it.
void EditorMediaTest::play_on(const Rect& surface, const fs::path& file, utils::Image& shown) {
    ASSERT_TRUE(select_at(surface.centre_x(), surface.centre_y())) << "the surface was not selected";
    ASSERT_NO_FATAL_FAILURE(import_video(file));
    deselect();
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !picture_in(s, surface).empty(); }, 30s, &shown))
        << file.filename() << " never showed on the surface";
    wait_for([&](const utils::Image& s) { return whole_picture(s, surface); }, 10s, &shown);
}

// Once the editor is ready, `file` onto the sample's cube (`cube` gets where it is): it shows
// upright; `shown` gets that picture, also written to `png`.
void EditorMediaTest::first_on_cube(const fs::path& file, const std::string& png, Rect& cube, utils::Image& shown) {
    wait_until_ready();
    cube = find_cube();
    ASSERT_FALSE(cube.empty()) << "no cube in the view";
    ASSERT_NO_FATAL_FAILURE(play_on(cube, file, shown));
    write_test_png(png, screen->grab_root());
    expect_upright(shown, cube);
}

}  // namespace
}  // namespace velmar::test
