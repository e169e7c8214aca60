// Videos on the sample scene's surfaces as a presenter puts them there: files made by ffmpeg,
// imported through "Video Player" > "Import" > "File Source" with the mouse, the sound caught by
// SDL's disk driver.
#include "media_program_fixture.hpp"
#include "support/saved_templates.hpp"

namespace velmar::test {
namespace {

// As a phone records it: the pictures turned a quarter clockwise, with a display matrix
// ("rotation=90" in ffprobe) that turns them back upright.
fs::path make_phone_clip(const fs::path& folder) {
    const fs::path turned = make_clip(folder, "turned", 4, 440,
                                      {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, ",transpose=1");
    const fs::path file = folder / "phone.mp4";
    EXPECT_EQ(run_program({"ffmpeg", "-v", "error", "-y", "-i", turned.string(), "-c", "copy", "-metadata:s:v:0",
                           "rotate=90", file.string()}),
              0);
    return file;
}

TEST_F(EditorMediaTest, TheNextVideoOnTheCubePlaysToItsEndUprightAndAllOfItsSoundIsHeard) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path first = make_clip(files, "first", 4, 440), second = make_clip(files, "second", 30, 660);
    Rect cube;
    utils::Image image;
    ASSERT_NO_FATAL_FAILURE(first_on_cube(first, "app_x11_video_on_cube", cube, image));
    ASSERT_TRUE(logged("Source Fetcher EOF", 1, 60s)) << "the first video never ended";

    // The second, once the first has ended, as a presenter does.
    const std::size_t ends = occurrences(log(), "Source Fetcher EOF");
    const std::size_t heard_from = sound_bytes();
    utils::Image earlier;
    ASSERT_NO_FATAL_FAILURE(play_on(cube, second, earlier));
    // Its pictures move on: the surface changes while it plays.
    EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(earlier, s, cube).empty(); }, 20s))
        << "the second video's picture stood still";
    EXPECT_TRUE(logged("Source Fetcher EOF", ends + 1, 90s)) << "the second video never reached its end";
    write_test_png("app_x11_second_video_on_cube", screen->grab_root());
    // What is queued for the device plays on after the end.
    const auto size = sound_bytes();
    eventually([&] { return sound_bytes() > size + 4 * disk_sound_rate * 8 / 10; }, 10s);
    const Heard heard = listen(sound, heard_from);
    // All of its 30 s of tone, short of what a late first callback costs.
    EXPECT_GE(heard.seconds - heard.silent_seconds, 29.5)
        << heard.seconds << " s from first to last sound, " << heard.gaps << " gaps, at" << heard.where;
    close_by_menu();
}

// A phone's video shows as it was held; a 10-bit HEVC file (what many phones record) plays, or is
// refused with a message that names the file and its format.
TEST_F(EditorMediaTest, APhoneVideoShowsUprightAndATenBitHevcFilePlaysOrIsRefusedByName) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path phone = make_phone_clip(files);
    const fs::path deep = make_clip(files, "deep", 4, 440,
                                    {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
                                     "log-level=error"});
    Rect cube;
    utils::Image image;
    ASSERT_NO_FATAL_FAILURE(first_on_cube(phone, "app_x11_phone_video_on_cube", cube, image));

    const std::size_t added = occurrences(log(), "New Source Add"), refused = occurrences(log(), "Src Event Error");
    ASSERT_TRUE(select_at(cube.centre_x(), cube.centre_y())) << "the cube was not selected";
    ASSERT_NO_FATAL_FAILURE(start_import(deep));
    ASSERT_TRUE(eventually(
        [&] { return occurrences(log(), "New Source Add") > added || occurrences(log(), "Src Event Error") > refused; },
        30s))
        << "neither played nor refused";
    if (occurrences(log(), "Src Event Error") > refused) {
        const std::string text = log();
        const std::string line = text.substr(text.rfind("Src Event Error"));
        EXPECT_NE(line.find("deep.mp4"), std::string::npos) << line;
        EXPECT_NE(line.find("yuv420p10le"), std::string::npos) << line;
    } else {
        deselect();
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !picture_in(s, cube).empty(); }, 30s, &image))
            << "the 10-bit file never showed";
        wait_for([&](const utils::Image& s) { return whole_picture(s, cube); }, 10s, &image);
        write_test_png("app_x11_ten_bit_video_on_cube", screen->grab_root());
        expect_upright(image, cube);
    }
}

// A presenter tries clips on a surface, deleting its "Template 2D" each time: nothing of the
// deleted ones is saved, and the reopened workspace plays only the one left.
TEST_F(EditorMediaTest, TenImportDeleteRoundsSaveOneTemplateAndReopenWithIt) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    const fs::path clip = make_clip(files, "clip", 4, 440);
    wait_until_ready();
    choose_creator_layout();
    layout = "Creator";
    const Rect cube = find_cube();
    ASSERT_FALSE(cube.empty()) << "no cube in the view";
    ASSERT_TRUE(select_at(cube.centre_x(), cube.centre_y())) << "the cube was not selected";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(import_video(clip));
        if (round == 0) write_test_png("app_x11_properties_with_template", screen->grab_root());
        if (round < 9) ASSERT_NO_FATAL_FAILURE(delete_template_component());
    }
    // The deleted surfaces' sources are closed: the file stays listed once in the workspace's
    // sources, and the surface left plays a source of its own.
    EXPECT_TRUE(eventually([&] { return open_descriptors(program->pid(), "clip.mp4") <= 2; }, 10s))
        << open_descriptors(program->pid(), "clip.mp4") << " descriptors of clip.mp4 open";

    const auto bin_data = workspace->parent_path() / "workspace" / "bin_data";
    const auto saved_before = fs::last_write_time(bin_data);
    const auto items = menu_items(0, 8);
    ASSERT_EQ(items.size(), 8u);
    click(items[1]);  // "Save"
    ASSERT_TRUE(eventually([&] { return fs::last_write_time(bin_data) != saved_before; }, 30s)) << "not saved";
    // The file may be written in parts: its table read once it holds one record.
    eventually([&] { return saved_template_count(workspace->parent_path()) == 1u; }, 10s);
    EXPECT_EQ(saved_template_count(workspace->parent_path()), 1u);
    close_by_menu();

    // Reopened: the one surface's template, and none of the deleted ones.
    ASSERT_NO_FATAL_FAILURE(start_program(files / "reopened", workspace));
    wait_until_ready();
    EXPECT_TRUE(logged("New Source Add", 1, 30s)) << "the saved surface got no source";
    EXPECT_EQ(occurrences(log(), "Loading Media Source in 2D Src Temp"), 1u) << "templates of deleted surfaces came back";
    // The file is read by the workspace's two listed sources and by the template's own source
    // made from its record, also once it has played to its end and started over.
    while_pointer_moves([&] {
        EXPECT_TRUE(logged("Source Fetcher EOF", 1, 30s)) << "the saved surface's video never ended";
    });
    EXPECT_TRUE(eventually([&] { return open_descriptors(program->pid(), "clip.mp4") <= 3; }, 10s))
        << open_descriptors(program->pid(), "clip.mp4") << " descriptors of clip.mp4 open";
    close_by_menu();
}

}  // namespace
}  // namespace velmar::test
