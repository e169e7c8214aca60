// Recording the show as a presenter does: Presentation > "Start Recording", the destination given
// in the "Streamer PopUp", Presentation > "Stop Recording"; the files are read with ffprobe and
// ffmpeg. Sound goes through SDL's disk driver, as on a machine without a sound card.
#include "editor_program_fixture.hpp"
#include "utils/process/resident_memory.hpp"
#include "support/temp_dir.hpp"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace velmar::test {
namespace {

// The program's resident memory in MB; -1 once it is gone.
double resident_mb(pid_t pid) {
    const auto bytes = utils::resident_bytes(pid);
    return bytes ? double(*bytes) / (1024.0 * 1024.0) : -1;
}

// The time of the first packet of `file`'s first stream of `kind` ("v" or "a"), as ffprobe reads it.
std::optional<double> first_packet_time(const fs::path& file, const char* kind) {
    const auto text = program_output({"ffprobe", "-v", "error", "-select_streams", std::string(kind) + ":0",
                                      "-read_intervals", "%+#1", "-show_entries", "packet=pts_time", "-of",
                                      "csv=p=0", file.string()});
    if (!text || text->empty()) return std::nullopt;
    return std::strtod(text->c_str(), nullptr);
}

// "width height" of `file`'s video, empty when ffprobe cannot read it (not written to its end yet).
std::string video_size(const fs::path& file) {
    const auto text = program_output({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "stream=width,height", "-of", "csv=p=0:s=x", file.string()});
    if (!text) return {};
    std::string line = *text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// One picture of `file` at `seconds`, decoded by ffmpeg into RGBA rows; a PNG of it goes to `png`.
std::optional<utils::Image> frame_of(const fs::path& file, double seconds, std::uint64_t width, std::uint64_t height,
                                     const std::string& png) {
    const std::string at = std::to_string(seconds);
    const auto raw = program_output({"ffmpeg", "-v", "error", "-ss", at, "-i", file.string(), "-frames:v", "1", "-f",
                                     "rawvideo", "-pix_fmt", "rgba", "-"});
    if (!raw || raw->size() != width * height * 4) return std::nullopt;
    utils::Image image({width, height}, utils::pixel::RGBA8);
    std::memcpy(image.data.data(), raw->data(), raw->size());
    write_test_png(png, image);
    return image;
}

class RecordingProgramTest : public EditorWithChooserTest {
protected:
    // The Presentation menu: "Present View", "FullScreen", "Start Vosk Virtual Cam" and "Start
    // Recording" (or their "Stop" forms while it records); its last item starts or stops.
    void click_start_or_stop() {
        const auto items = menu_items(3, 4);
        ASSERT_EQ(items.size(), 4u) << "the Presentation menu did not open";
        click(items.back());
    }

    // Presentation > "Start Recording" with no recorder yet: the "Streamer PopUp" opens; its
    // "Choose Location" answered with `folder`, `name` typed into " Filename", "Create Stream".
    void start_first_recording(const fs::path& folder, const std::string& name) {
        answer_with(folder);
        ASSERT_NO_FATAL_FAILURE(click_start_or_stop());
        // "Choose Location", the profile list's arrow, "Create Stream" and "Close".
        const auto boxes = popup_buttons(4);
        write_test_png("app_x11_streamer_popup", screen->grab_root());
        ASSERT_GE(boxes.size(), 4u) << "no \"Streamer PopUp\"";
        const Rect choose = boxes.front(), create = boxes[boxes.size() - 2];
        click(choose);
        // The chosen folder shows in " Destination Dir" on the next row; " Filename" is a row below.
        const Rect below{choose.x + 4, choose.bottom() + 2, 480, 2 * choose.height};
        std::vector<Rect> lines;
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !(lines = text_lines(s, below)).empty(); }, 20s))
            << "the chosen folder never reached the popup";
        const int step = lines.front().centre_y() - choose.centre_y();
        const Rect field{choose.x + 4, lines.front().y + step - 4, 240, lines.front().height + 8};
        const utils::Image before = shot();
        click(field.x + 40, field.centre_y());
        ASSERT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(before, s, field).empty(); }, 20s))
            << "the file name field did not take the click";
        xdotool({"type", "--delay", "40", name});
        const auto typed = [&](const utils::Image& s) {
            const auto words = text_words(s, field);
            return words.size() == 1 && words[0].width > 40;
        };
        ASSERT_TRUE(wait_for(typed, 20s)) << "the file name did not come in";
        click(create);
        ASSERT_TRUE(wait_for([](const utils::Image& s) { return !modal_open(s); }, 20s)) << "the popup stayed";
    }

    // Once the file can be read to its end (its index is written at the stop).
    bool wait_for_file(const fs::path& file) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (video_size(file).empty()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(200ms);
        }
        return true;
    }

    // Each take's sound and picture start at its own zero (the encoder's priming may start the sound
    // a few milliseconds early).
    void expect_starts_at_zero(const fs::path& file) {
        SCOPED_TRACE(file.string());
        const auto video = first_packet_time(file, "v"), audio = first_packet_time(file, "a");
        ASSERT_TRUE(video) << "no video packets";
        ASSERT_TRUE(audio) << "no audio packets";
        EXPECT_NEAR(*video, 0.0, 0.1);
        EXPECT_NEAR(*audio, 0.0, 0.1);
    }

    // The last Presentation item's length in letters, against "Present View" (12) above it: 15
    // for "Start Recording", 14 for "Stop Recording" (the font is monospaced). The menu is closed
    // again.
    int last_item_letters() {
        const auto items = menu_items(3, 4);
        const utils::Image open = shot();
        close_menu();
        if (items.size() != 4) return 0;
        // Whole lines: the menu's items are found in a narrow column.
        const auto span = [&](const Rect& item) {
            const auto words = text_words(open, {item.x, item.y, 200, item.height});
            return words.empty() ? 0 : words.back().right() - words.front().x;
        };
        const int first = span(items.front());
        return first > 0 ? int(std::lround(double(span(items.back())) * 12.0 / double(first))) : 0;
    }

    // The program's resident size once it has stood still for 2 s (within 2 MB): after the start
    // it goes on growing for a while (shaders, the first frames' buffers).
    double steady_resident_mb() {
        std::vector<double> seen;
        const auto end = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            seen.push_back(resident_mb(program->pid()));
            if (seen.size() > 4) {
                const auto last = std::vector<double>(seen.end() - 5, seen.end());
                const auto [low, high] = std::minmax_element(last.begin(), last.end());
                if (*high - *low < 2.0 || std::chrono::steady_clock::now() >= end) return seen.back();
            }
            std::this_thread::sleep_for(500ms);
        }
    }

    // The body of a dock window of the "Creator" layout.
    Rect body_of(const char* window) const {
        const Rect w = cell("Creator", window, client);
        return {w.x + 8, w.y + menu_height + 4, w.width - 16, w.height - menu_height - 8};
    }
    // Clicks `line` of `area` and waits until `area` has changed; the picture after.
    utils::Image click_and_wait(const Rect& line, const Rect& area) {
        const utils::Image before = shot();
        click(line.x + 10, line.centre_y());
        wait_for([&](const utils::Image& s) { return !changed_area(before, s, area).empty(); }, 20s);
        settle();
        return shot();
    }

    ScopedEnv audio_driver{"SDL_AUDIODRIVER", "disk"};
};

// The red sphere of the sample in the middle of a recording at the default profile (1920 x 1080)
// from the main camera at its default "High Res, 2400x1800" (4:3): as round in the file as in the
// editor.
TEST_F(RecordingProgramTest, ATenSecondRecordingOfTheDefaultCameraKeepsTheSphereRound) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    wait_until_ready();
    const double before = steady_resident_mb();
    const fs::path out = files / "recordings";
    fs::create_directories(out);
    ASSERT_NO_FATAL_FAILURE(start_first_recording(out, "clip.mp4"));
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(started + 10s);  // the take's length, not a wait for a state
    const double during = resident_mb(program->pid());
    ASSERT_NO_FATAL_FAILURE(click_start_or_stop());
    const fs::path file = out / "clip.mp4";
    ASSERT_TRUE(wait_for_file(file)) << "no readable recording";
    EXPECT_EQ(video_size(file), "1920x1080");
    expect_starts_at_zero(file);

    // The sphere's red, lit or in its own shade, away from the floor's grey and the cube's blue.
    const auto frame = frame_of(file, 5.0, 1920, 1080, "app_x11_recorded_frame");
    ASSERT_TRUE(frame) << "no picture 5 s into the file";
    int left = 1920, right = -1, top = 1080, bottom = -1;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const Rgb c = pixel_at(*frame, x, y);
            if (c.r >= 50 && 2 * c.r > 3 * c.g && 2 * c.r > 3 * c.b)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(right, left) << "no sphere in the picture";
    const double width = right - left + 1, height = bottom - top + 1;
    EXPECT_GE(height, 40) << "the sphere is too small to measure";
    EXPECT_NEAR(width / height, 1.0, 0.03) << width << " x " << height << " px";

    // The stop gives the recording's memory back, as it is made again at the next start: within
    // 50 MB of before, once the recorder has seen the stop (at the next frame).
    double after = resident_mb(program->pid());
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (after > before + 50 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(200ms);
        after = resident_mb(program->pid());
    }
    std::cout << "resident: " << before << " MB before, " << during << " MB recording, " << after
              << " MB after the stop\n";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LE(after, before + 50) << "before " << before << " MB, recording " << during << " MB";
#endif
    expect_editor_answers();
    close_by_menu();
}

// Two takes into one file name, the first paused and resumed from the recorder's panel and stopped
// there, the camera switched to SVGA between them: each take's sound and picture start at its own
// zero, and the menu follows the panel's stop.
TEST_F(RecordingProgramTest, TwoTakesTheFirstPausedEachStartAtItsOwnZero) {
    ASSERT_TRUE(workspace) << "the sample workspace was not laid out";
    ASSERT_NO_FATAL_FAILURE(resize(1600, 1000));
    wait_until_ready();
    // Started where no other window's buttons stand beside the popup.
    const fs::path out = files / "recordings";
    fs::create_directories(out);
    ASSERT_NO_FATAL_FAILURE(start_first_recording(out, "takes.mp4"));
    EXPECT_EQ(last_item_letters(), 14) << "the menu does not offer \"Stop Recording\"";
    choose_creator_layout();
    if (HasFatalFailure()) return;
    const Rect graph = body_of("SceneGraph"), properties = body_of("Object Properties");
    auto objects = text_lines(shot(), graph);
    ASSERT_FALSE(objects.empty()) << "no \"Scene\" in the scene graph";
    // "Scene" opened; a click can be lost while a slow frame runs.
    const Rect scene = objects.front();
    for (int attempt = 0; attempt < 3 && objects.size() < 4; ++attempt) {
        click(scene.x + 10, scene.centre_y());
        wait_for([&](const utils::Image& s) { return (objects = text_lines(s, graph)).size() >= 4; }, 10s);
    }
    settle();
    objects = text_lines(shot(), graph);
    // "Scene", then the editor's "Main Camera", "Window Screen", "Editor Pipe", then the sample's.
    ASSERT_GE(objects.size(), 4u) << "the scene graph did not open";
    // An object's properties: "Selected Object", its name, "Add Property", then a header per
    // component; `header` opened.
    const auto open_component = [&](const Rect& object, std::size_t header) {
        auto lines = text_lines(click_and_wait(object, properties), properties);
        if (lines.size() <= header) return utils::Image{};
        return click_and_wait(lines[header], properties);
    };


    // The pipe's "Video Recorder": "Record", "Pause" and "Stop" side by side, 60 pixels wide.
    const utils::Image pipe = open_component(objects[3], 3);
    write_test_png("app_x11_takes_recorder_panel", pipe);
    std::vector<Rect> controls;
    for (const Rect& box : blue_boxes(pipe, properties))
        if (box.width > 50 && box.width < 70) controls.push_back(box);
    ASSERT_EQ(controls.size(), 3u) << "no recorder panel";
    for (const std::size_t control : {1, 0, 2}) {  // "Pause", "Record", "Stop"
        std::this_thread::sleep_for(1500ms);  // the take's length between the steps
        const utils::Image before = shot();
        click(controls[control]);
        // Its "Status" line, above the buttons, changes.
        const Rect status{properties.x, controls[0].y - 40, properties.width, 40};
        EXPECT_TRUE(wait_for([&](const utils::Image& s) { return !changed_area(before, s, status).empty(); }, 20s))
            << "control " << control << " changed no status";
    }
    EXPECT_EQ(last_item_letters(), 15) << "after the panel's stop the menu does not offer \"Start Recording\"";

    // The main camera's "Select Resolution": its list in name order, "SVGA, 800x600" sixth.
    const utils::Image camera = open_component(objects[1], 4);
    write_test_png("app_x11_takes_camera_panel", camera);
    // The list's arrow: the first of the small square buttons (the planes' "-" and "+" follow).
    std::optional<Rect> combo;
    for (const Rect& box : blue_boxes(camera, properties))
        if (box.width < 30 && !combo) combo = box;
    ASSERT_TRUE(combo) << "no camera panel";
    settle();
    const utils::Image closed_list = shot();
    click(*combo);
    // It shows eight names at a time: "Custom", "FHD", "HD+", "HD", "High Res", "SVGA", ...
    const auto presets = popup_lines(closed_list, {properties.x, combo->bottom(), properties.width / 2, 400}, 8);
    write_test_png("app_x11_takes_resolutions", shot());
    ASSERT_EQ(presets.size(), 8u) << "the resolution list did not open";
    // The list closes and the list's field names the choice: "SVGA, 800x600", 13 letters where
    // "High Res, 2400x1800" had 19.
    const Rect field{properties.x, combo->y, combo->x - properties.x, combo->height};
    const auto letters = [&](const utils::Image& image) {
        const auto words = text_words(image, field);
        return words.empty() ? 0 : words.back().right() - words.front().x;
    };
    const int default_span = letters(closed_list);
    click(presets[5]);
    utils::Image chosen;
    EXPECT_TRUE(wait_for(
        [&](const utils::Image& s) {
            return default_span > 0 && std::lround(double(letters(s)) * 19.0 / double(default_span)) == 13;
        },
        20s, &chosen))
        << "the camera was not set to SVGA";
    write_test_png("app_x11_takes_svga", chosen);
    close_menu();

    // The second take from the menu, into the same name.
    ASSERT_NO_FATAL_FAILURE(click_start_or_stop());
    std::this_thread::sleep_for(3s);  // the take's length
    ASSERT_NO_FATAL_FAILURE(click_start_or_stop());
    for (const fs::path file : {out / "takes.mp4", out / "takes_1.mp4"}) {
        ASSERT_TRUE(wait_for_file(file)) << "no readable " << file;
        EXPECT_EQ(video_size(file), "1920x1080");
        expect_starts_at_zero(file);
    }
    const std::string text = log();
    EXPECT_NE(text.find("Stop Recording"), std::string::npos);
    close_by_menu();
}

}  // namespace
}  // namespace velmar::test
