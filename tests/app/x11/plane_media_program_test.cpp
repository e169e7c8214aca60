// Planes made with "Create > Primitives > Plane" as a presenter's screens, each given a video of its
// own through "Video Player", placed with the fields of "Object Properties".
#include "media_program_fixture.hpp"

namespace velmar::test {
namespace {

bool is_yellow(const Rgb& c) { return c.r > 100 && c.g > 100 && c.b + 60 < c.r && c.b + 60 < c.g && std::abs(c.r - c.g) < 50; }
bool is_green(const Rgb& c) { return c.g > 120 && c.g > c.r + 60 && c.g > c.b + 60; }
bool is_clip_green(const Rgb& c) { return is_green(c) && c.r < 40 && c.b < 40; }

// A clip of one colour (ffmpeg's colour names or 0xRRGGBB), with `filter` drawn over it when given.
// Long enough to play through a whole test on a busy machine: an ended clip shows opaque black.
fs::path make_colour_clip(const fs::path& folder, const std::string& name, const std::string& colour,
                          const std::string& filter = "") {
    return make_clip(folder, name, 600, 440, {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, filter,
                     "color=c=" + colour + ":s=320x240:r=25");
}

// The share of the pixels of `area` (every other one) that `wanted` takes, in thousandths.
int share(const utils::Image& s, const Rect& area, const std::function<bool(const Rgb&)>& wanted) {
    int taken = 0, all = 0;
    for (int y = area.y; y < area.bottom(); y += 2)
        for (int x = area.x; x < area.right(); x += 2) ++all, taken += wanted(pixel_at(s, x, y));
    return all ? taken * 1000 / all : 0;
}

// The Creator layout, where "SceneGraph" lists the planes and "Object Properties" places them.
class PlaneMediaTest : public EditorMediaTest {
protected:
    // A larger window than the one it opens with: the view and the panels have room.
    void start() {
        ASSERT_NO_FATAL_FAILURE(resize(1600, 1000));
        wait_until_ready();
        ASSERT_NO_FATAL_FAILURE(choose_creator_layout());
        layout = "Creator";
        ASSERT_NO_FATAL_FAILURE(open_scene_tree());
    }
    // Create > "Primitives" > "Plane"; returns once the plane is listed in "SceneGraph".
    void create_plane() {
        const std::size_t added = occurrences(log(), "Plane Plane Add");
        const std::size_t listed = graph_lines().size();
        const auto create = open_menu(2);
        ASSERT_GE(create.size(), 2u) << "the Create menu did not open";
        settle();
        const utils::Image before = shot();
        move_pointer(client.x + create[0].centre_x(), client.y + create[0].centre_y());
        const auto marks = text_words(before, {create[0].x, create[0].y, 200, create[0].height}, 16);
        ASSERT_EQ(marks.size(), 2u) << "\"Primitives\" and its arrow";
        const auto shapes = popup_lines(before, {marks[1].right() + 4, menu_height, 90, client.height - menu_height});
        ASSERT_EQ(shapes.size(), 3u) << "\"cube\", \"Sphere\", \"Plane\"";
        click(shapes[2]);
        ASSERT_TRUE(logged("Plane Plane Add", added + 1, 20s)) << "no plane added";
        close_menu();
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return text_lines(s, graph_body()).size() > listed; }, 10s))
            << "the plane is not listed in \"SceneGraph\"";
    }
    // The tree of "SceneGraph" above its "Delete" and "Duplicate".
    Rect graph_body() const {
        const Rect graph = cell(layout, "SceneGraph", client);
        return {graph.x + 8, graph.y + menu_height + 4, graph.width - 16, graph.height - menu_height - 60};
    }
    // Its lines: "Scene", then the objects in the order they were made.
    std::vector<Rect> graph_lines() { return text_lines(shot(), graph_body()); }
    void open_scene_tree() {
        std::vector<Rect> lines;
        for (int attempt = 0; attempt < 3 && lines.size() < 2; ++attempt) {
            lines = graph_lines();
            ASSERT_FALSE(lines.empty()) << "no \"Scene\" in \"SceneGraph\"";
            click(lines[0]);
            wait_for([&](const utils::Image& s) { return (lines = text_lines(s, graph_body())).size() >= 2; }, 5s);
        }
        ASSERT_GE(lines.size(), 2u) << "\"Scene\" did not open";
    }
    // The last object of the tree (the plane made last) clicked: true once "Video Player" offers
    // "Import" for it.
    bool select_last() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            click(graph_lines().back());
            if (wait_for([&](const utils::Image& s) { return import_button(s).has_value(); }, 5s)) return true;
        }
        return false;
    }
    Rect properties_body() const {
        const Rect properties = cell(layout, "Object Properties", client);
        return {properties.x + 8, properties.y + menu_height + 4, properties.width - 16,
                properties.height - menu_height - 8};
    }
    // The selected object's "Position" line: its three values and its label, "Translation"
    // opened when it is not (the library keeps it open from one object to the next).
    std::vector<Rect> position_fields() {
        std::vector<Rect> words;
        const auto found = [&](const utils::Image& s) {
            const auto lines = text_lines(s, properties_body());
            if (lines.size() < 5) return false;
            words = text_words(s, lines[4]);
            return words.size() == 4;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Looked at once the panel has stood still: a header clicked while a slow frame still
            // drew the one before would be closed again.
            last_change(properties_body(), 1s, 20s);
            if (wait_for(found, 2s)) return words;
            // "Selected Object", the name field, "Add Property", then "Translation".
            const utils::Image before = shot();
            const auto lines = text_lines(before, properties_body());
            if (lines.size() < 4) continue;
            click(lines[3]);
            wait_for([&](const utils::Image& s) { return !changed_area(before, s, properties_body()).empty(); }, 20s);
        }
        return {};
    }
    // A field opened for typing shows its whole text selected; the value typed over it and Enter.
    void type_over(const Rect& field, const std::string& value) {
        const auto selection_blue = [](const Rgb& c) { return c.b > c.r + 40 && c.b > c.g + 20 && c.b > 90; };
        const Rect around{field.x - 4, field.y - 3, field.width + 8, field.height + 6};
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !coloured(s, around, selection_blue).empty(); }, 10s))
            << "the field did not open for typing";
        xdotool({"type", "--delay", "30", "--", value});  // "--": a value may start with "-"
        xdotool({"key", "Return"});
        settle();
    }
    // As a user types a value: a double click on the field opens it with its text selected.
    void type_position(int axis, const std::string& value) {
        const auto fields = position_fields();
        ASSERT_EQ(fields.size(), 4u) << "no \"Position\" fields";
        const Rect field = fields[std::size_t(axis)];
        move_pointer(client.x + field.centre_x(), client.y + field.centre_y());
        xdotool({"click", "--repeat", "2", "--delay", "100", "1"});
        ASSERT_NO_FATAL_FAILURE(type_over(field, value));
    }
    // The text of two fields drawn alike (the same width, the same pixels from their left).
    static bool same_text(const utils::Image& s, const Rect& a, const Rect& b) {
        if (a.width != b.width || a.height != b.height) return false;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!(pixel_at(s, a.x + x, a.y + y) == pixel_at(s, b.x + x, b.y + y))) return false;
        return true;
    }
    Rect player_body() const {
        const Rect player = cell(layout, "Video Player", client);
        return {player.x + 8, player.y + menu_height + 4, player.width - 16, player.height - menu_height - 8};
    }
    // The buttons of "Video Player" as wide as `width`.
    std::optional<Rect> player_button(const utils::Image& s, int width) const {
        for (const Rect& b : blue_boxes(s, player_body()))
            if (std::abs(b.width - width) <= 6 && b.height >= 20 && b.height <= 30) return b;
        return std::nullopt;
    }
    // The mouse wheel over "Video Player", `notches` down (negative: up).
    void scroll_player(int notches) {
        const Rect body = player_body();
        move_pointer(client.x + body.centre_x(), client.y + body.centre_y());
        for (int notch = 0; notch < std::abs(notches); ++notch) xdotool({"click", notches > 0 ? "5" : "4"});
        settle_in(body);
    }
    // "Add Video Filter", "Color Filter" in its list, "Edit Filters", the filter's header, and its
    // "Adjust Green" dragged to its end: the key colour (0, 255, 0), the filter's own tolerance.
    void key_out_green() {
        const std::size_t added = occurrences(log(), "Added Filter Color Filter");
        // The panel lists a new surface within ten frames.
        std::optional<Rect> add;
        wait_for([&](const utils::Image& s) { return (add = player_button(s, 160)).has_value(); }, 20s);
        ASSERT_TRUE(add) << "no \"Add Video Filter\"";
        settle_in(player_body());
        const utils::Image before = shot();
        click(*add);
        settle();
        write_test_png("app_x11_filter_list", screen->grab_root());
        // "Video Filters Select": one line per plug-in, "Crop Filter", "Crop Filter 2" and
        // "Color Filter" in the order the plug-ins were found; "Color" is the widest first word of
        // the two-word lines.
        std::vector<Rect> names;
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return (names = centred_popup_lines(s, before)).size() == 3; },
                             20s))
            << "no \"Video Filters Select\": " << names.size() << " lines";
        std::optional<Rect> colour;
        int widest = 0;
        for (const Rect& line : names) {
            const auto words = text_words(shot(), line);
            if (words.size() == 2 && words[0].width > widest) widest = words[0].width, colour = line;
        }
        ASSERT_TRUE(colour) << names.size() << " lines in the list of filters";
        click(*colour);
        ASSERT_TRUE(logged("Added Filter Color Filter", added + 1, 10s)) << "no chroma key added";
        close_menu();
        // "Edit Filters": the line under "Add Video Filter"; checked, it shows a note and the
        // chain's one header, "Color Filter", under it.
        const auto lines_below = [&](const utils::Image& s, int y) {
            std::vector<Rect> found;
            for (const Rect& line : text_lines(s, player_body()))
                if (line.y > y) found.push_back(line);
            return found;
        };
        const auto edit = lines_below(shot(), add->bottom());
        ASSERT_FALSE(edit.empty()) << "no \"Edit Filters\"";
        click(edit[0]);
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return lines_below(s, edit[0].bottom()).size() >= 2; }, 10s))
            << "\"Edit Filters\" showed no filters";
        // Scrolled to the end: the header over "Load Preset" and "Save Preset".
        scroll_player(10);
        auto lines = text_lines(shot(), player_body());
        ASSERT_GE(lines.size(), 3u);
        const utils::Image closed = shot();
        click(lines[lines.size() - 2]);
        // Open, over "Load Preset": "Adjust Red", "Adjust Green", "Adjust Blue", "Enable" and
        // "Remove Filter".
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(closed, s, player_body()).empty(); }, 10s))
            << "the filter's header did not open";
        settle_in(player_body());
        scroll_player(10);
        lines = text_lines(shot(), player_body());
        write_test_png("app_x11_filter_open", screen->grab_root());
        ASSERT_GE(lines.size(), 6u);
        const Rect green = lines[lines.size() - 5];
        const auto words = text_words(shot(), green);
        ASSERT_EQ(words.size(), 3u) << "the slider's value, \"Adjust\" and \"Green\"";
        // Ctrl and a click on a slider open it for typing, its value selected: 255 typed over it.
        // A click on a busy machine can be lost: tried again until the green is keyed out.
        bool keyed = false;
        const Rect body = player_body();
        for (int attempt = 0; attempt < 3 && !keyed; ++attempt) {
            move_pointer(client.x + words[0].centre_x(), client.y + words[0].centre_y());
            xdotool({"keydown", "ctrl"});
            click(words[0]);
            xdotool({"keyup", "ctrl"});
            // Open, the value stands at the left of the slider's frame, which ends just left of
            // the label.
            type_over({body.x, words[0].y, words[1].x - 8 - body.x, words[0].height}, "255");
            if (HasFatalFailure()) return;
            // The green keyed out: the plane no longer shows it (the clip's own green, red and blue
            // near 0; the selected plane tints what is seen through it).
            keyed = wait_for([&](const utils::Image& s) { return share(s, ground(), is_clip_green) < 10; }, 20s);
        }
        write_test_png("app_x11_key_colour_set", screen->grab_root());
        ASSERT_TRUE(keyed) << "the key colour did not take: green " << share(shot(), ground(), is_clip_green)
                           << " / 1000";
        scroll_player(-10);  // "Import" back in sight
    }
    // A plane made, selected and given `clip`; `x` and `y` typed into its position (none: left).
    void plane_with(const fs::path& clip, const std::string& png) {
        ASSERT_NO_FATAL_FAILURE(create_plane());
        ASSERT_TRUE(select_last()) << "the new plane was not selected";
        ASSERT_NO_FATAL_FAILURE(import_video(clip));
        write_test_png(png, screen->grab_root());
    }
    // The lower band of the view, where the planes lie under the camera, and its left and right
    // thirds (the sample's cube and sphere stand in the middle).
    Rect ground() const {
        const Rect v = view();
        return {v.x, v.y + v.height * 70 / 100, v.width, v.height * 25 / 100};
    }
    Rect left_ground() const {
        const Rect g = ground();
        return {g.x, g.y, g.width / 3, g.height};
    }
    Rect right_ground() const {
        const Rect g = ground();
        return {g.right() - g.width / 3, g.y, g.width / 3, g.height};
    }
};

// Two planes side by side, a yellow clip on the first and a cyan one on the second: each shows its
// own (a video shown on both, or neither tinted by the red of their shared material "Default").
TEST_F(PlaneMediaTest, TwoNewPlanesSideBySideEachShowTheirOwnVideo) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path yellow = make_colour_clip(files, "yellow", "yellow"), cyan = make_colour_clip(files, "cyan", "cyan");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(plane_with(yellow, "app_x11_first_plane_video"));
    // A plane is 40 wide: one each side of the middle, edge to edge (the view has +x at its left).
    ASSERT_NO_FATAL_FAILURE(type_position(0, "20"));
    ASSERT_NO_FATAL_FAILURE(plane_with(cyan, "app_x11_second_plane_video"));
    ASSERT_NO_FATAL_FAILURE(type_position(0, "-20"));
    deselect();
    utils::Image image;
    const auto each_its_own = [&](const utils::Image& s) {
        return share(s, left_ground(), is_yellow) > 900 && share(s, right_ground(), is_cyan) > 900;
    };
    const bool shown = wait_for(each_its_own, 30s, &image);
    write_test_png("app_x11_two_planes_two_videos", screen->grab_root());
    EXPECT_TRUE(shown) << "left: " << share(image, left_ground(), is_yellow) << " / 1000 yellow, right: "
                       << share(image, right_ground(), is_cyan) << " / 1000 cyan";
    EXPECT_EQ(share(image, left_ground(), is_cyan), 0) << "the second video on the first plane";
    EXPECT_EQ(share(image, right_ground(), is_yellow), 0) << "the first video on the second plane";
    EXPECT_EQ(share(image, ground(), is_red), 0) << "a plane shows its material's red";
    close_by_menu();
}

// A keyed plane raised in front of another at the same place: where its green is keyed out the
// plane behind shows its cyan, neither the green nor black (a hole, or a shadow the keyed texels
// cast under the sun).
TEST_F(PlaneMediaTest, AKeyedPlaneInFrontShowsThePlaneBehindThroughItsKeyedPixels) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path key = make_colour_clip(files, "green", "0x00FF00");
    const fs::path back = make_colour_clip(files, "cyan", "cyan");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(plane_with(key, "app_x11_keyed_plane_video"));
    ASSERT_NO_FATAL_FAILURE(key_out_green());
    // Both at the left of the view (clear of the sample's cube and sphere), the keyed one raised:
    // in front of the other, seen from the camera above.
    ASSERT_NO_FATAL_FAILURE(type_position(0, "20"));
    ASSERT_NO_FATAL_FAILURE(type_position(1, "1"));
    {
        // The typed values taken: "Position" reads X and Y alike no more, Z as before.
        const auto fields = position_fields();
        ASSERT_EQ(fields.size(), 4u);
        const utils::Image s = shot();
        write_test_png("app_x11_keyed_plane_position", s);
        EXPECT_FALSE(same_text(s, fields[0], fields[1])) << "X and Y read alike";
        EXPECT_FALSE(same_text(s, fields[1], fields[2])) << "Y reads as Z";
    }
    ASSERT_NO_FATAL_FAILURE(plane_with(back, "app_x11_plane_behind_video"));
    ASSERT_NO_FATAL_FAILURE(type_position(0, "20"));
    deselect();
    // Through the keyed green the plane behind shows its cyan.
    const auto is_black = [](const Rgb& c) { return c.r < 40 && c.g < 40 && c.b < 40; };
    const auto seen = [&](const utils::Image& s) {
        std::ostringstream text;
        text << "left: cyan " << share(s, left_ground(), is_cyan) << ", green " << share(s, left_ground(), is_green)
             << ", black " << share(s, left_ground(), is_black) << " / 1000";
        return text.str();
    };
    utils::Image image;
    const bool through = wait_for(
        [&](const utils::Image& s) {
            return share(s, left_ground(), is_cyan) > 900 && share(s, left_ground(), is_green) == 0 &&
                   share(s, left_ground(), is_black) < 50;
        },
        30s, &image);
    write_test_png("app_x11_keyed_plane_in_front", screen->grab_root());
    EXPECT_TRUE(through) << seen(image);
    close_by_menu();
}

}  // namespace
}  // namespace velmar::test
