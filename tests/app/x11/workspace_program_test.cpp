// Saving the open show under a new name, as a presenter keeps it for the next day: File > "Save
// As" starts in the open workspace's folder and takes its filter presets along; File > "Open" of
// the new one finds them.
#include "media_program_fixture.hpp"
#include "support/temp_dir.hpp"

namespace velmar::test {
namespace {

// The sample with a preset folder beside its pointer file: one preset, the default.
class SaveAsProgramTest : public EditorWithChooserTest {
protected:
    std::optional<fs::path> make_workspace(const fs::path& folder) override {
        auto pointer = EditorProgram::sample_workspace(VELMAR_BINARY_DIR, folder / "show");
        if (!pointer) return pointer;
        const fs::path presets = pointer->parent_path() / "filter_presets";
        fs::create_directories(presets);
        std::ofstream(presets / "evening.json") << "null";
        std::ofstream(presets / "def_val.def__") << R"({"id":0})";
        return pointer;
    }
};

TEST_F(SaveAsProgramTest, SaveAsStartsBesideTheOpenShowAndTakesItsPresetsToTheNewOne) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    wait_until_ready();
    const fs::path shows = files / "shows";
    fs::create_directories(shows);
    fs::path saved;
    ASSERT_NO_FATAL_FAILURE(save_as(shows, "show_two", "app_x11_save_as", saved));

    // The chooser opened in the folder that holds the open show.
    const std::string args = slurp(files / "zenity_args");
    EXPECT_NE(args.find("--title=Save Destination Directory\n--filename=" + workspace->parent_path().parent_path().string() +
                        "/\n--directory"),
              std::string::npos)
        << args;
    const fs::path presets = saved.parent_path() / "filter_presets";
    EXPECT_EQ(slurp(presets / "evening.json"), "null");
    EXPECT_EQ(slurp(presets / "def_val.def__"), R"({"id":0})");

    // Reopened from its pointer file: its own presets are listed and the default one applied.
    const std::size_t reopened_at = log().size();
    answer_with(saved);
    const auto again = menu_items(0, 8);
    ASSERT_EQ(again.size(), 8u);
    click(again[0]);
    const auto open = popup_buttons(3);
    ASSERT_EQ(open.size(), 3u) << "no \"Open Workspace\" popup";
    ASSERT_TRUE(choose_and_confirm(open)) << "the chosen workspace never reached the popup";
    const std::string loading = "Loading Workspace " + saved.string();
    const auto loaded_by = std::chrono::steady_clock::now() + 30s;
    while (log().find(loading, reopened_at) == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), loaded_by) << "the new show was not opened";
        std::this_thread::sleep_for(100ms);
    }
    wait_until_ready();
    expect_editor_answers();
    close_by_menu();
    const std::string after = log().substr(reopened_at);
    EXPECT_EQ(after.find("Dir Path not available for List Paths"), std::string::npos) << "its presets were not found";
    EXPECT_EQ(after.find("Preset Index Size >= Paths Size"), std::string::npos);
    EXPECT_EQ(after.find("Default Preset"), std::string::npos);
}


// A presenter keys a clip on the cube: its "Video Player" chain is kept as the default preset,
// the show saved and then saved under a new name; started again on the new one, the cube shows
// the clip keyed and its chain as it was left.
// How many pixels inside `area` `wanted` takes.
std::size_t count_of(const utils::Image& image, const Rect& area, const std::function<bool(const Rgb&)>& wanted) {
    std::size_t n = 0;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x) n += wanted(pixel_at(image, x, y));
    return n;
}

class SaveAsFilterChainTest : public EditorMediaTest {
protected:
    Rect player() const { return cell(layout, "Video Player", client); }
    // Video Player's buttons `width` wide (26 high), top to bottom.
    std::vector<Rect> player_buttons(const utils::Image& s, int width) const {
        std::vector<Rect> found;
        for (const Rect& b : blue_boxes(s, player()))
            if (std::abs(b.width - width) <= 4 && b.height >= 22 && b.height <= 30) found.push_back(b);
        return found;
    }
    // "Load Preset" and "Save Preset": the last row of those buttons ("Remove Filter" is as wide).
    std::vector<Rect> preset_buttons(const utils::Image& s) const {
        auto found = player_buttons(s, 130);
        std::erase_if(found, [&](const Rect& b) { return b.y != found.back().y; });
        return found;
    }
    // Scrolled to the end of "Video Player": the filter block is below what it shows.
    // The clip's picture on the cube (with the selection's red handle beside it).
    // Frames drawn just after a resize may still show the old view: the place once it holds.
    Rect find_cube_picture() {
        Rect found, last;
        int same = 0;
        wait_for(
            [&](const utils::Image& s) {
                found = picture_in(s, view());
                const bool kept = !found.empty() && std::abs(found.x - last.x) <= 2 && std::abs(found.y - last.y) <= 2 &&
                                  std::abs(found.right() - last.right()) <= 2 && std::abs(found.bottom() - last.bottom()) <= 2;
                same = kept ? same + 1 : 0;
                last = found;
                return same >= 10;
            },
            20s);
        return found;
    }
    // What the panel shows at the end of "Video Player": where each slider's value stands and how
    // wide it is, and whether the key's swatch is pure red.
    std::pair<std::vector<std::pair<int, int>>, bool> panel_values(const utils::Image& s) const {
        std::vector<std::pair<int, int>> values;
        for (const Rect& line : sliders_in(s)) values.push_back({line.x, line.width});
        const auto pure_red = [](const Rgb& c) { return c.r > 240 && c.g < 16 && c.b < 16; };
        return {values, !coloured(s, player(), pure_red).empty()};
    }
    void to_player_end() {
        const Rect p = player();
        move_pointer(client.x + p.x + p.width - 60, client.y + p.centre_y());
        for (int notch = 0; notch < 15; ++notch) xdotool({"click", "5"});
        settle_in(p);
    }
    // The sliders' rows shown: their values in the middle of the frame, their labels right of it.
    std::vector<Rect> sliders() { return sliders_in(shot()); }
    std::vector<Rect> sliders_in(const utils::Image& s) const {
        std::vector<Rect> found;
        for (const Rect& line : text_lines(s, player()))
            if (line.x > player().x + 200 && line.width > 300) found.push_back(line);
        return found;
    }
    // Where the plug-in of `library` stands among those loaded.
    std::size_t plugin_place(const std::string& library) const {
        const std::string text = log();
        std::size_t place = 0;
        for (auto at = text.find("Added Dll "); at != std::string::npos; at = text.find("Added Dll ", at + 1), ++place)
            if (text.compare(text.find('\n', at) - library.size() - 3, library.size(), library) == 0) return place;
        return place;
    }
};

TEST_F(SaveAsFilterChainTest, AKeyedClipSavedUnderANewNameComesBackKeyed) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path clip = make_clip(files, "clip", 120, 440);
    wait_until_ready();
    Rect cube = find_cube();
    ASSERT_FALSE(cube.empty()) << "no cube in the view";
    utils::Image shown;
    ASSERT_NO_FATAL_FAILURE(play_on(cube, clip, shown));
    // Room for the filter's panel.
    resize(1800, 1150);
    cube = find_cube_picture();
    ASSERT_FALSE(cube.empty()) << "the clip left the cube";
    const std::size_t red_before = count_of(shot(), cube, is_red);
    ASSERT_GT(red_before, 0u);

    // "Add Video Filter", and "Color Filter" of the list: as many lines down as its plug-in
    // was loaded after the others.
    to_player_end();
    const auto adds = player_buttons(shot(), 160);
    ASSERT_EQ(adds.size(), 1u) << "no \"Add Video Filter\"";
    const std::size_t place = plugin_place("Vantis_3");
    const utils::Image before = shot();
    click(adds[0]);
    std::vector<Rect> lines;
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return (lines = centred_popup_lines(s, before)).size() == 3; }, 20s))
        << "no \"Video Filters Select\" with the three filters: " << lines.size() << " lines";
    settle();
    write_test_png("app_x11_chain_filters", screen->grab_root());
    lines = centred_popup_lines(shot(), before);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_LT(place, 3u) << "the chroma key plug-in was not loaded";
    click(lines[place]);
    ASSERT_TRUE(logged("Added Filter Color Filter", 1, 20s)) << "the chroma key was not added";

    // "Edit Filters" (the box between "Add Video Filter" and "Load Preset"), and the filter's
    // header opened.
    settle_in(player());
    auto presets = player_buttons(shot(), 130);
    ASSERT_EQ(presets.size(), 2u) << "no \"Load Preset\" and \"Save Preset\"";
    click(adds[0].x + 9, (adds[0].bottom() + presets[0].y) / 2);
    std::vector<Rect> rows;
    const auto below_add = [&](const utils::Image& s) {
        const auto ends = player_buttons(s, 130);
        if (ends.size() != 2) return std::vector<Rect>{};
        return text_lines(s, {player().x + 4, adds[0].bottom() + 30, 300, ends[0].y - adds[0].bottom() - 30});
    };
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return (rows = below_add(s)).size() == 2; }, 20s))
        << "\"Edit Filters\" showed no filter";
    click(rows[1]);
    // Its panel: "Distance" at the top, the key's red, green and blue at the end.
    ASSERT_TRUE(eventually([&] { return sliders().size() == 1; }, 20s)) << "the filter's panel did not open";
    const auto type_into = [&](const Rect& row, const std::string& value) {
        const Rect band{player().x, row.y - 6, player().width - 30, row.height + 12};
        const auto value_at = [&](const utils::Image& s) {
            const auto found = text_lines(s, band);
            return found.empty() ? band.right() : found.front().x;
        };
        // Ctrl and a click make a slider a text field, its value at the left.
        move_pointer(client.x + player().x + 100, client.y + row.centre_y());
        xdotool({"keydown", "ctrl"});
        xdotool({"click", "1"});
        xdotool({"keyup", "ctrl"});
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return value_at(s) < player().x + 100; }, 20s))
            << "the slider did not become a text field";
        const utils::Image typed_over = shot();
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "40", value});
        xdotool({"key", "Return"});
        ASSERT_TRUE(wait_for(
            [&](const utils::Image& s) {
                return value_at(s) > player().x + 200 && !changed_area(typed_over, s, band).empty();
            },
            20s))
            << "the slider did not take " << value;
    };
    ASSERT_NO_FATAL_FAILURE(type_into(sliders()[0], "50"));
    to_player_end();
    const utils::Image unkeyed = shot();
    ASSERT_EQ(sliders().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(type_into(sliders()[0], "255"));
    ASSERT_NO_FATAL_FAILURE(type_into(sliders()[1], "0"));
    move_pointer(client.x + player().right() - 60, client.y + player().centre_y());
    settle_in(player());
    // The red bar is gone from the clip, the cyan one stays: of the red only the selection's
    // handle is left (about a quarter of it; none once the show is opened again).
    const auto keyed = [&](const utils::Image& s) {
        return count_of(s, cube, is_red) * 2 < red_before && !coloured(s, cube, is_cyan).empty();
    };
    EXPECT_TRUE(wait_for(keyed, 20s)) << "the key left the red: " << count_of(shot(), cube, is_red) << " of "
                                      << red_before << " red pixels at " << cube.x << "," << cube.y << " "
                                      << cube.width << "x" << cube.height;
    write_test_png("app_x11_chain_keyed", screen->grab_root());

    // "Save Preset" as "keyed", and "Make Default keyed" in "Load Presets".
    const std::size_t written = occurrences(log(), "Writing on Path");
    const auto save_buttons = preset_buttons(shot());
    ASSERT_EQ(save_buttons.size(), 2u);
    click(save_buttons[1]);
    std::vector<Rect> buttons;
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return modal_open(s) && (buttons = modal_buttons(s)).size() == 2; }, 20s))
        << "no \"Save Preset\" with \"OK\" and \"Cancel\"";
    settle();
    buttons = modal_buttons(shot());
    const Rect name{buttons[0].x + 4, buttons[0].y - 28, 200, 24};
    click(name.x + 40, name.centre_y());
    xdotool({"type", "--delay", "40", "keyed"});
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !text_words(s, name).empty(); }, 20s));
    write_test_png("app_x11_chain_save_preset", screen->grab_root());
    click(buttons[0]);
    ASSERT_TRUE(logged("Writing on Path keyed.json", 1, 20s)) << "the preset was not saved";
    ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s));
    settle_in(player());
    click(preset_buttons(shot())[0]);
    std::vector<Rect> button_rows;
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return modal_open(s) && (button_rows = modal_button_rows(s)).size() == 2; }, 20s))
        << "no \"Load Presets\" with its two rows of buttons";
    settle();
    write_test_png("app_x11_chain_load_presets", screen->grab_root());
    button_rows = modal_button_rows(shot());
    click(button_rows[0]);
    ASSERT_TRUE(logged("Writing on Path def_val.def__", 1, 20s)) << "no default preset";
    const auto row_buttons = blue_boxes(shot(), button_rows[1]);
    ASSERT_EQ(row_buttons.size(), 3u) << "\"Load\", \"Close\", \"Remove\"";
    click(row_buttons[1]);
    ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s));
    // The panel as left, no slider under the pointer.
    click(player().right() - 60, player().centre_y());
    settle_in(player());
    const utils::Image panel = shot();

    // File > "Save", then "Save As" a new show.
    const auto bin_data = workspace->parent_path() / "workspace" / "bin_data";
    const auto saved_before = fs::last_write_time(bin_data);
    const auto items = menu_items(0, 8);
    ASSERT_EQ(items.size(), 8u);
    click(items[1]);
    ASSERT_TRUE(eventually([&] { return fs::last_write_time(bin_data) != saved_before; }, 30s)) << "not saved";
    const fs::path shows = files / "shows";
    fs::create_directories(shows);
    fs::path saved;
    ASSERT_NO_FATAL_FAILURE(save_as(shows, "keyed_show", "app_x11_chain_save_as", saved));
    close_by_menu();
    const fs::path kept = saved.parent_path() / "filter_presets";
    EXPECT_EQ(slurp(kept / "keyed.json"),
              R"([{"ID":"Video Filters","Name":"Cube","filters":[{"flt_data":{"lower_color":{"B":0,"G":0,"R":255},)"
              R"("tolerance":50},"flt_name":"Color Filter"}]}])");
    EXPECT_EQ(slurp(kept / "def_val.def__"), R"({"id":0})");

    // Started again on the new show: the clip keyed, and the chain in "Video Player" as it was.
    ASSERT_NO_FATAL_FAILURE(start_program(files / "reopened", saved));
    EXPECT_TRUE(logged("Video Filters Read", 1, 30s)) << "the default preset was not applied";
    resize(1800, 1150);
    deselect();
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !coloured(s, cube, is_cyan).empty(); }, 30s))
        << "the clip did not come back on the cube";
    EXPECT_TRUE(wait_for(keyed, 20s)) << "the clip came back unkeyed";
    write_test_png("app_x11_chain_reopened", screen->grab_root());
    to_player_end();
    const auto adds_again = player_buttons(shot(), 130);
    ASSERT_EQ(adds_again.size(), 2u);
    const auto add_again = player_buttons(shot(), 160);
    ASSERT_EQ(add_again.size(), 1u);
    click(add_again[0].x + 9, (add_again[0].bottom() + adds_again[0].y) / 2);
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return (rows = below_add(s)).size() == 2; }, 20s))
        << "\"Edit Filters\" showed no filter";
    click(rows[1]);
    ASSERT_TRUE(eventually([&] { return sliders().size() == 1; }, 20s)) << "the filter's panel did not open";
    to_player_end();
    click(player().right() - 60, player().centre_y());
    const auto saved_values = panel_values(panel);
    ASSERT_EQ(saved_values.first.size(), 3u);
    EXPECT_TRUE(saved_values.second) << "the key's swatch was not red";
    EXPECT_NE(panel_values(unkeyed), saved_values);
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return panel_values(s) == saved_values; }, 20s))
        << "the filter's panel differs from the one saved";
    write_test_png("app_x11_chain_reopened_panel", screen->grab_root());
    close_by_menu();
}

}  // namespace
}  // namespace velmar::test
