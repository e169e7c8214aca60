// Saving the open show under a new name, as a presenter keeps it for the next day: File > "Save
// As" starts in the open workspace's folder and takes its filter presets along; File > "Open" of
// the new one finds them.
#include "editor_program_fixture.hpp"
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
    answer_with(shows);

    // "Open", "Save", "Save As", ...
    const auto items = menu_items(0, 8);
    ASSERT_EQ(items.size(), 8u) << "the File menu of an open workspace";
    click(items[2]);
    // "Choose Location", "Save", "Cancel"; the folder field under the first, the name under that.
    const auto boxes = popup_buttons(3);
    write_test_png("app_x11_save_as_popup", screen->grab_root());
    ASSERT_EQ(boxes.size(), 3u) << "no \"Save WorkSpace\" popup";
    const Rect choose = boxes[0], save = boxes[1];
    const Rect folder_row{choose.x + 4, choose.bottom() + 2, 480, save.y - choose.bottom() - 4};
    // The field starts with the open show's folder, which looks like the chosen one as far as it
    // shows: the chooser's end is told by the log.
    const auto closed = [&] {
        const std::string text = log();
        std::size_t count = 0;
        for (auto at = text.find("File Explorer Close"); at != std::string::npos; at = text.find("File Explorer Close", at + 1))
            ++count;
        return count;
    };
    const std::size_t choosers = closed();
    click(choose);
    const auto chosen_by = std::chrono::steady_clock::now() + 20s;
    while (closed() == choosers) {
        ASSERT_LT(std::chrono::steady_clock::now(), chosen_by) << "the chooser never answered";
        std::this_thread::sleep_for(50ms);
    }
    settle();
    const auto lines = text_lines(shot(), folder_row);
    ASSERT_FALSE(lines.empty());
    // The name field: the row between the folder's and "Save".
    const Rect name{choose.x + 4, lines.front().bottom() + 4, 240, save.y - lines.front().bottom() - 8};
    const utils::Image before = shot();
    click(name.x + 40, name.centre_y());
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(before, s, name).empty(); }, 20s))
        << "the name field did not take the click";
    xdotool({"type", "--delay", "40", "show_two"});
    ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !text_words(s, name).empty(); }, 20s));
    write_test_png("app_x11_save_as_filled", screen->grab_root());
    click(save);
    const fs::path saved = shows / "show_two" / "show_two.wbkt";
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (log().find("Creating Directory") == std::string::npos || !fs::exists(saved)) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "nothing saved at " << saved;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s));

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

}  // namespace
}  // namespace velmar::test
