// The camera-move widget: eased jumps, the camera-points file, slow-motion steps, the phone's
// commands, and the connect popups with their QR code.
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"
#include "media/fake_input_source.hpp"
#include "media/core/media_input.hpp"
#include "sub_modules/qr_encode/qr_image.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_sources.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "support/capture_sink.hpp"
#include "support/fuzz_corpus.hpp"
#include "support/recording_app_service.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_driver.hpp"
#include "ui/camera_move/cam_interpolator.hpp"
#include "ui/camera_move/cam_jump_block.hpp"
#include "ui/camera_move/cam_points_file.hpp"
#include "ui/camera_move/cam_remote_popups.hpp"
#include "ui/camera_move/cam_slow_motion.hpp"
#include "ui/camera_move/camera_move_widget.hpp"
#include "ui/fuzz/cam_points_harness.hpp"
#include "ui/popups/popup.hpp"
#include "utils/files/file_io.hpp"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include <deque>

namespace velmar::ui {
namespace {

using cam_wid::CameraPoint;
using cam_wid::CameraPose;
using Type = cam_wid::SlowMotionBlock::MovementType;

// A clock the test moves by hand.
struct FakeClock {
    // Shared, so that the functions fn() has handed out see later calls of advance_ms() and stay
    // valid after the clock itself is gone.
    std::shared_ptr<std::int64_t> ns = std::make_shared<std::int64_t>(1'000'000'000);
    cam_wid::NanoClock fn() const {
        return [ns = ns] { return *ns; };
    }
    // Fractions of a millisecond count: 500.001 ms is about one microsecond more than 500 ms,
    // enough to step just past an end time.
    void advance_ms(double ms) { *ns += static_cast<std::int64_t>(ms * 1'000'000); }
};

CameraPose pose(float x, float rot_y = 0.0f) { return {{x, 0.0f, 0.0f}, {0.0f, rot_y, 0.0f}, {1.0f, 1.0f, 1.0f}}; }

// Owns a scene and fills it with named objects. Passing false for with_transform leaves out the
// TranslationComponent, for cases where a camera or surface has no transform.
class SceneFixture {
public:
    std::unique_ptr<engine::IScene> scene = engine::create_scene({});
    std::shared_ptr<engine::IGameObject> object(const std::string& name, bool with_transform = true) {
        auto made = scene->create_object();
        made->set_name(name);
        if (with_transform) made->add_component(std::make_shared<engine::TranslationComponent>());
        return made;
    }
};

std::shared_ptr<engine::TranslationComponent> transform(const std::shared_ptr<engine::IGameObject>& object) {
    return cam_wid::translation_of(object);
}

using test::InputSource;

// A phone-remote client whose queues the test fills.
class FakeClient final : public pres_client::IPresentClient {
public:
    // The lists the widget sent last. The test shares it with the client, so it can still be read
    // when the widget has dropped the client.
    struct Record {
        std::vector<std::string> windows, jump, move, slowmo;
    };
    explicit FakeClient(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    // This call and the next record nothing, so the tests see just the lists that come through
    // sync_with_windows().
    void sync_lists(const pres_client::NameVector&, const pres_client::NameVector&, const pres_client::NameVector&) override {}
    void sync_jump_and_slowmo(const pres_client::NameVector&, const pres_client::NameVector&) override {}
    void sync_with_windows(const pres_client::NameVector& windows, const pres_client::NameVector& jump,
                           const pres_client::NameVector& move, const pres_client::NameVector& slowmo) override {
        *record_ = {windows, jump, move, slowmo};
    }
    void reserved_3() override {}
    // Taking empties the queue, so a command the test puts in is handed out once, as is one for a
    // window below.
    std::deque<pres_client::CurrentControl> take_controls() override { return std::exchange(controls, {}); }
    std::deque<pres_client::WinControl> take_win_controls() override { return std::exchange(win_controls, {}); }
    // Holds exactly one address, which is why the popup test expects one QR picture.
    std::string browser_text() override { return "Connect on Online at http://10.0.0.5:5000/1/ through Browser"; }

    std::deque<pres_client::CurrentControl> controls;
    std::deque<pres_client::WinControl> win_controls;

private:
    std::shared_ptr<Record> record_;
};

// A template's source wrapper that always hands out one source.
class FixedWrap final : public interf_2D::IMSourceWrap {
public:
    // The source may be null; the template test uses that for a wrapper that has nothing to show.
    explicit FixedWrap(std::shared_ptr<media::IMediaSource> source) : source_(std::move(source)) {}
    std::string save() override { return {}; }
    bool load(std::string_view) override { return true; }
    std::shared_ptr<media::IMediaSource> source() override { return source_; }

private:
    std::shared_ptr<media::IMediaSource> source_;
};

// Hooks over the fixture's scene with the given cameras, a phone client of the test's own and a
// clock moved by hand.
CameraMove2Widget::Hooks remote_hooks(SceneFixture& fixture, GameObjects cameras,
                                      std::shared_ptr<FakeClient::Record> record, FakeClient*& client,
                                      const FakeClock& clock) {
    CameraMove2Widget::Hooks hooks;
    hooks.scene_roots = [&fixture] { return fixture.scene->root_objects(); };
    // The camera list is copied into the hook because the parameter ends with this function. The
    // fixture and the client variable are captured by reference, so they must outlive the widget
    // that uses the hooks.
    hooks.find_cameras = [cameras](const GameObjects&) { return cameras; };
    // The widget gets ownership of the client, while the test keeps a plain pointer to fill its
    // queues. That pointer is good as long as the widget holds the client, and it stays null until
    // a connection is made.
    hooks.make_client = [record, &client](const std::shared_ptr<pres_client::IPresentQuery>&, std::string_view) {
        auto made = std::make_unique<FakeClient>(record);
        client = made.get();
        return made;
    };
    hooks.make_texture = [](const utils::Image&) { return nullptr; };
    hooks.clock = clock.fn();
    return hooks;
}

}  // namespace

TEST(Interpolator, EasingsBlendEachComponentAndEndExactly) {
    FakeClock clock;
    const auto table = cam_wid::make_easing_table();
    std::vector<std::string> names;
    for (const auto& entry : table) names.push_back(entry.first);
    // The order matters as well as the names: styles are chosen by index, so 0 is Linear here and
    // in the tests that call set_selected_style(0).
    EXPECT_EQ(names, (std::vector<std::string>{"Linear", "Smooth", "Step"}));

    const CameraPose start = pose(0.0f, 0.1f), end = pose(10.0f, 6.2f);
    // The duration is in microseconds, so this move takes one second.
    cam_wid::Interpolator linear(cam_wid::easing_at(table, 0), start, end, 1'000'000, clock.fn());
    EXPECT_EQ(linear.step(), start);
    clock.advance_ms(500);
    const CameraPose half = linear.step();
    // Halfway through, x is 0 + 10 * 0.5 = 5 and the angle is (0.1 + 6.2) / 2 = 3.15.
    EXPECT_FLOAT_EQ(half.translate.x, 5.0f);
    EXPECT_FLOAT_EQ(half.rotate.y, 3.15f);  // the long way round: no wrapping of angles
    EXPECT_FALSE(linear.is_done());
    // Takes the total just past 1000 ms. From there on the move returns the end pose itself, not a
    // blended value, and reports that it is done.
    clock.advance_ms(500.001);
    EXPECT_EQ(linear.step(), end);
    EXPECT_TRUE(linear.is_done());

    FakeClock c2;
    cam_wid::Interpolator step(cam_wid::easing_at(table, 2), start, end, 1'000'000, c2.fn());
    // Step switches at the middle of the duration: still the start pose at 499 ms, the end
    // position at 501 ms.
    c2.advance_ms(499);
    EXPECT_EQ(step.step(), start);
    c2.advance_ms(2);
    EXPECT_EQ(step.step().translate, end.translate);

    FakeClock c3;
    cam_wid::Interpolator smooth(cam_wid::easing_at(table, 1), start, end, 1'000'000, c3.fn());
    c3.advance_ms(1000);
    // At exactly 1000 ms the move is still running and Smooth has not quite reached 10. One
    // millisecond later the exact end replaces the blended value, so the camera does not stop
    // slightly short.
    const float x = smooth.step().translate.x;
    EXPECT_LT(x, 10.0f);
    EXPECT_NEAR(x, 9.999998f, 1e-5f);
    EXPECT_FALSE(smooth.is_done());
    c3.advance_ms(1);
    EXPECT_EQ(smooth.step(), end);
}

TEST(CameraPointsFile, WritesSortedShortestNumbersAndReadsBack) {
    test::TempDir dir;
    CameraPoint point{{{0.1f, 1.5f, -2.0f}, {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, "Bühne"};
    const std::string text = cam_wid::points_to_text({point});
    // The text is compared in full, so key order, indentation and number format are all fixed. The
    // float 0.1 is written as the double it widens to, 0.10000000149011612, which reads back as
    // the same float; whole numbers keep their ".0".
    EXPECT_EQ(text,
              "[\n    {\n        \"Name\": \"Bühne\",\n        \"Position\": {\n            \"Rotate\": {\n"
              "                \"x\": 0.0,\n                \"y\": 3.0,\n                \"z\": 0.0\n            },\n"
              "            \"Scale\": {\n                \"x\": 1.0,\n                \"y\": 1.0,\n"
              "                \"z\": 1.0\n            },\n            \"Translate\": {\n"
              "                \"x\": 0.10000000149011612,\n                \"y\": 1.5,\n"
              "                \"z\": -2.0\n            }\n        }\n    }\n]\n");
    // An empty list is written as null, not as [], and the reader has to accept that as no points.
    EXPECT_EQ(cam_wid::points_to_text({}), "null\n");

    const auto file = dir / "Cam_Points.json";
    // The same point twice: names need not be unique, and both entries come back.
    ASSERT_TRUE(cam_wid::write_points(file, {point, point}));
    std::vector<CameraPoint> read;
    cam_wid::read_points(file, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "Bühne");
    EXPECT_EQ(read[1].pose, point.pose);

    // The two points read above are gone afterwards, so reading replaces the list instead of
    // adding to it.
    cam_wid::points_from_text("null", read);
    EXPECT_TRUE(read.empty());
    // Booleans read as numbers; other keys are ignored; an object's members are read in key order.
    cam_wid::points_from_text(R"({"b": {"Name": "B", "Extra": 1, "Position": {"Translate": {"x": true, "y": false, "z": 2},
        "Rotate": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}, "a": {"Name": "A", "Position":
        {"Translate": {"x": 0, "y": 0, "z": 0}, "Rotate": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}})",
                              read);
    ASSERT_EQ(read.size(), 2u);
    // "b" comes first in the text, but "a" sorts before it. In B's position, true becomes 1 and
    // false becomes 0.
    EXPECT_EQ(read[0].name, "A");
    EXPECT_EQ(read[1].pose.translate, glm::vec3(1.0f, 0.0f, 2.0f));
}

TEST(CameraPointsFile, BadFilesKeepWhatCameBefore) {
    const std::string good = R"({"Name": "P", "Position": {"Translate": {"x": 1, "y": 2, "z": 3},
                                 "Rotate": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}})";
    const std::string no_scale = R"({"Name": "Q", "Position": {"Translate": {"x": 1, "y": 2, "z": 3},
                                     "Rotate": {"x": 0, "y": 0, "z": 0}}})";
    // Each case gives the text, the number of points left afterwards and a part of the error
    // message. A missing Scale shows up as null where a number is wanted.
    const std::tuple<std::string, std::size_t, std::string> cases[] = {
        {"[" + good + "," + no_scale + "]", 1, "type must be number, but is null"},
        {"[{\"Name\": 5}]", 0, "type must be string, but is number"},
        {"[" + good + ", 7]", 1, "cannot use operator[] with a string argument with number"},
        {"[" + good + ", null]", 1, "type must be string, but is null"},
    };
    for (const auto& [text, kept, message] : cases) {
        // Three old points to start with, so the count tells what happened: they are dropped once
        // the text has parsed, and the good points before the bad entry stay.
        std::vector<CameraPoint> points(3);
        try {
            cam_wid::points_from_text(text, points);
            ADD_FAILURE() << text;
        } catch (const nlohmann::json::exception& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(points.size(), kept) << text;
    }
    std::vector<CameraPoint> points(3);
    EXPECT_THROW(cam_wid::points_from_text("[{", points), nlohmann::json::parse_error);
    EXPECT_EQ(points.size(), 3u);  // a file that does not parse changes nothing
    test::TempDir dir;
    // A missing file gives the same exception type as text that does not parse, and the list is
    // left alone too.
    EXPECT_THROW(cam_wid::read_points(dir / "missing.json", points), nlohmann::json::parse_error);
    EXPECT_EQ(points.size(), 3u);

    // A failed write leaves the old file in place.
    const auto file = dir / "Cam_Points.json";
    ASSERT_TRUE(cam_wid::write_points(file, {}));
    // A folder under the name Cam_Points.json.part makes the write fail. The folder inside keeps
    // it from being empty, so a plain remove cannot clear it out of the way.
    std::filesystem::create_directories(dir / "Cam_Points.json.part" / "blocked");
    EXPECT_FALSE(cam_wid::write_points(file, {CameraPoint{}}));
    EXPECT_EQ(utils::read_file(file.c_str()), "null\n");
}

TEST(CameraPointsFile, NumbersBeyondFloatRangeAreRefusedAndWhatIsReadSavesAgain) {
    // Read as infinity, such a number was saved as null, and the saved file no longer read.
    const auto point = [](const std::string& x) {
        return R"({"Name": "P", "Position": {"Translate": {"x": )" + x +
               R"(, "y": 0, "z": 0}, "Rotate": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}})";
    };
    // The flag says whether the number is taken. 3.4028234663852886e38 is the largest float, so
    // 3.5e38 is already too big. 18446744073709551615 is the largest unsigned 64-bit integer, far
    // inside the float range, and 1e-50 is too small for a float but not refused.
    const std::pair<const char*, bool> cases[] = {
        {"1e39", false}, {"-1e39", false}, {"3.5e38", false}, {"1e308", false}, {"18446744073709551615", true},
        {"3.4028234663852886e38", true}, {"-3.4028234663852886e38", true}, {"1e-50", true},
    };
    for (const auto& [x, taken] : cases) {
        std::vector<CameraPoint> points;
        // A good point stands first, so a refusal at the second leaves exactly one in the list.
        const std::string text = "[" + point("1") + "," + point(x) + "]";
        if (!taken) {
            // This is the standard library's out_of_range, which the JSON library's exceptions do
            // not derive from. Code that catches nlohmann::json::exception alone lets it through.
            EXPECT_THROW(cam_wid::points_from_text(text, points), std::out_of_range) << x;
            EXPECT_EQ(points.size(), 1u) << x;
            continue;
        }
        cam_wid::points_from_text(text, points);
        ASSERT_EQ(points.size(), 2u) << x;
        std::vector<CameraPoint> again;
        // Compares with the pose as first read, not with the number in the text, because a value
        // such as 1e-50 has already been rounded by then.
        cam_wid::points_from_text(cam_wid::points_to_text(points), again);
        ASSERT_EQ(again.size(), 2u) << x;
        EXPECT_EQ(again[1].pose, points[1].pose) << x;
    }
    std::vector<CameraPoint> points;
    // The same refusal through a file, with a point whose value lies beyond the float range.
    EXPECT_THROW(cam_wid::read_points(std::filesystem::path(VELMAR_CAM_POINTS_CORPUS) / "value_beyond_float", points),
                 std::out_of_range);
}

TEST(CameraPointsFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    // The result must be above zero, so that a corpus folder that yields nothing does not pass as
    // a success.
    EXPECT_GT(test::replay_corpus(VELMAR_CAM_POINTS_CORPUS, test::read_camera_points_bytes), 0U);
}

TEST(SlowMotionBlock, StepsFollowTheFrameTimeAndTheCameraFacing) {
    SceneFixture fixture;
    auto camera = fixture.object("Cam");
    FakeClock clock;
    // The first function gives the time in nanoseconds, the second the length of a frame, a fixed
    // 15 ms here. The expected step of 0.0015 is 0.1 * 0.015.
    cam_wid::MotionClocks clocks{clock.fn(), [] { return 15.0; }};
    cam_wid::SlowMotionBlock slow(camera, clocks);

    slow.continuous_step("Front");
    EXPECT_NEAR(transform(camera)->translate.get().z, 0.0015f, 1e-7f);
    // Without a name the last movement goes on, which is how a movement lasts over many frames
    // after one command.
    slow.continuous_step();
    EXPECT_NEAR(transform(camera)->translate.get().z, 0.003f, 1e-7f);
    slow.continuous_step("Clockwise");
    // Turns use a smaller amount than moves for the same frame: 0.000075 is a twentieth of 0.0015.
    EXPECT_NEAR(transform(camera)->rotate.get().y, -0.000075f, 1e-9f);
    slow.continuous_step("stop");  // not a movement name: the turn goes on
    EXPECT_NEAR(transform(camera)->rotate.get().y, -0.00015f, 1e-9f);
    slow.continuous_step("Stop");
    EXPECT_NEAR(transform(camera)->rotate.get().y, -0.00015f, 1e-9f);
    // A negative speed reverses the direction, so "Up" sinks by 0.0015.
    slow.speed = -0.1f;
    slow.continuous_step("Up");
    EXPECT_NEAR(transform(camera)->translate.get().y, -0.0015f, 1e-7f);

    // Looking straight down, sideways moves have no side vector and "Front" sinks.
    auto down = fixture.object("Down");
    // Component 0 is x, so this tilts the camera by a quarter turn.
    transform(down)->rotate.set(0, glm::half_pi<float>());
    cam_wid::SlowMotionBlock looking_down(down, clocks);
    // The view direction is parallel to the up axis here, so their cross product has no length,
    // and normalising it would give NaN. The check below fails for NaN as well as for a real move.
    looking_down.apply_movement(Type::Right, 1.0f);
    EXPECT_NEAR(glm::length(transform(down)->translate.get()), 0.0f, 1e-6f);
    looking_down.apply_movement(Type::Front, 1.0f);
    EXPECT_NEAR(transform(down)->translate.get().y, -1.0f, 1e-6f);

    // Without a transform nothing happens.
    cam_wid::SlowMotionBlock bare(fixture.object("Bare", false), clocks);
    // These two calls pass simply by returning: there is no transform to read or write.
    bare.continuous_step("Front");
    bare.timed_step("Front");

    // The widget sends these two name lists to the phone; the phone command test expects the same
    // 13 and 6 entries.
    EXPECT_EQ(cam_wid::SlowMotionBlock::slow_move_names().size(), 13u);
    EXPECT_EQ(cam_wid::SlowMotionBlock::timed_move_names(),
              (std::vector<std::string>{"Front", "Back", "Left", "Right", "Up", "Down"}));
}

TEST(SlowMotionBlock, TimedMovesRunOneAndAHalfSeconds) {
    SceneFixture fixture;
    auto camera = fixture.object("Cam");
    FakeClock clock;
    cam_wid::SlowMotionBlock timed(camera, {clock.fn(), [] { return 15.0; }});
    timed.timed_step("Left");
    const float per_frame = transform(camera)->translate.get().x;
    // The sign of a move to the left is left open; just its size is fixed, ten times the
    // continuous step for the same 15 ms frame. The total below is counted in this signed step.
    EXPECT_NEAR(std::abs(per_frame), 0.015f, 1e-7f);
    int frames = 1;
    // The call above was the first step, so frames counts steps made. The limit of 400 ends the
    // loop if the timed window fails to close.
    for (; frames < 400 && timed.timed(); ++frames) {
        clock.advance_ms(15);
        timed.timed_step(frames == 67 ? std::optional<std::string_view>("Right") : std::nullopt);
    }
    // 1500 ms of 15 ms frames: 67 to the left, the rest of the window to the right.
    EXPECT_EQ(frames, 101);
    // Steps 1 to 67 go left: the first call and the passes with frames from 1 to 66. The passes
    // from 67 to 100 make 34 steps to the right, so 33 steps to the left remain. The new direction
    // did not restart the window, which still ends after 100 * 15 = 1500 ms.
    EXPECT_NEAR(transform(camera)->translate.get().x, per_frame * (67 - 34), 1e-4f);
    const float at_end = transform(camera)->translate.get().x;
    timed.timed_step();
    EXPECT_EQ(transform(camera)->translate.get().x, at_end);  // the window is over
    // The end of the window stops the movement but does not set the type back to Stop.
    EXPECT_EQ(timed.movement_type(), Type::Right);
}

TEST(JumpPosBlock, JumpsStartFromWhereTheCameraStands) {
    SceneFixture fixture;
    auto camera = fixture.object("Cam");
    FakeClock clock;
    // The block puts a new interpolator in here when a jump starts, but does not move the camera
    // by itself. Whoever owns the slot steps it and writes the pose, which the test does by hand
    // below.
    std::unique_ptr<cam_wid::Interpolator> slot;
    cam_wid::JumpPosBlock block(slot, clock.fn());
    block.set_selected_style(0);
    block.slide_duration().duration_us = 1'000'000;
    // Has to be harmless; the slot is checked to be still empty further down.
    block.jump_to_point(0);  // no camera
    block.set_camera(camera);
    block.name_buffer.set("Start");
    // Stores the camera's present pose under the typed name and then clears the name field.
    block.add_current_point();
    EXPECT_TRUE(block.name_buffer.view().empty());
    block.points().push_back({pose(10.0f), "Far"});
    // The same name again on purpose: points are chosen by index, so both can be reached.
    block.points().push_back({pose(20.0f), "Far"});
    EXPECT_EQ(block.point_names(), (std::vector<std::string>{"Start", "Far", "Far"}));

    // There are three points, so index 5 is out of range and starts nothing.
    block.jump_to_point(5);
    EXPECT_FALSE(slot);
    block.jump_to_point(1);
    ASSERT_TRUE(slot);
    EXPECT_EQ(block.highlighted_point(), -1);  // a phone jump highlights nothing
    clock.advance_ms(500);
    // The next jump starts from the camera's transform, so the pose has to be written back before
    // go_to_point() is called.
    cam_wid::write_pose(camera, slot->step());
    EXPECT_FLOAT_EQ(transform(camera)->translate.get().x, 5.0f);
    block.go_to_point(2);  // from the mid-way pose
    EXPECT_EQ(block.highlighted_point(), 2);
    clock.advance_ms(500);
    // The second jump replaced the first and began at x = 5: halfway to 20 is (5 + 20) / 2 = 12.5.
    // Starting from the first point would give 10.
    EXPECT_FLOAT_EQ(slot->step().translate.x, 12.5f);
}

TEST(CameraMoveWidget, PhoneCommandsMoveTheCameraAndReachWindows) {
    SceneFixture fixture;
    auto first = fixture.object("Cam A");
    auto second = fixture.object("Cam B");
    FakeClock clock;
    auto source = std::make_shared<InputSource>();
    auto record = std::make_shared<FakeClient::Record>();
    FakeClient* client = nullptr;
    int refreshes = 0;

    CameraMove2Widget widget("Camera Move Widget");
    CameraMove2Widget::Hooks hooks = remote_hooks(fixture, {first, second}, record, client, clock);
    hooks.find_window_targets = [&](const GameObjects&) {
        // Counts the searches for targets. Two targets share a name and all three share one
        // source, so the keys that source collects show how many targets a command reached.
        ++refreshes;
        return std::vector<WindowTarget>{{"Slides", source}, {"Slides", source}, {"Other", source}};
    };
    hooks.slow_clocks = {clock.fn(), [] { return 15.0; }};
    widget.set_hooks(hooks);

    test::UiDriver driver;
    const auto ui = [&] { widget.draw_window(); };
    // Drawing the window is what picks a camera when none is chosen yet.
    driver.frame(ui);
    ASSERT_EQ(widget.camera(), first);  // the first camera is taken
    widget.jump_block().set_selected_style(0);
    widget.jump_block().points() = {{pose(1.0f), "one"}, {pose(2.0f), "two"}, {pose(3.0f), "three"}};

    widget.update();
    // The first search waits until a second has passed, and the two updates at 1001 ms together
    // make one.
    EXPECT_EQ(refreshes, 0);
    clock.advance_ms(1001);
    widget.update();
    widget.update();
    EXPECT_EQ(refreshes, 1);  // at most once a second, with or without a phone

    widget.connect_remote("Through Local");
    // Connecting runs as a task. Passing true waits for it to finish, and after that make_client
    // has set the client pointer.
    widget.collect_remote_task(true);
    ASSERT_TRUE(client);
    // The names are sent as they are, with the duplicate kept.
    EXPECT_EQ(record->windows, (std::vector<std::string>{"Slides", "Slides", "Other"}));
    EXPECT_EQ(record->jump, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(record->move.size(), 6u);
    EXPECT_EQ(record->slowmo.size(), 13u);

    // The number picks the point, not the text after "jump_": index 1 is the point "two", which
    // the check for x = 2 confirms. "Next", "jumpX", the index -1 and the unknown movement must
    // change nothing; had "jumpX" been taken with its index 0, the camera would end at x = 1.
    client->controls = {{1, "jump_3"}, {0, "Next"}, {0, "jumpX"}, {-1, "jump_"}, {0, "slow_Sideways"}};
    // "Next" for "Slides" reaches both targets of that name, which gives two Right keys, and
    // "Prev" for "Other" gives one Up. An unknown window and the unknown command "Back" send no
    // key.
    client->win_controls = {{"Slides", "Next"}, {"Other", "Prev"}, {"Nobody", "Next"}, {"Slides", "Back"}};
    widget.update();
    EXPECT_EQ(source->input_.keys,
              (std::vector<input::Key_code>{input::Key_code::Right, input::Key_code::Right, input::Key_code::Up}));
    ASSERT_TRUE(widget.move_running());
    clock.advance_ms(2000);
    widget.update();  // past the end: the exact pose of the second point
    EXPECT_FLOAT_EQ(transform(first)->translate.get().x, 2.0f);
    // One update writes the end pose; the move is checked to be over after a further one.
    widget.update();
    EXPECT_FALSE(widget.move_running());
    EXPECT_EQ(widget.slow_block()->movement_type(), Type::Stop);

    // "slow_" runs continuously (twice on the frame that carried it), "move_" for a timed window.
    client->controls = {{0, "slow_Up"}, {0, "move_Front"}};
    widget.update();
    EXPECT_NEAR(transform(first)->translate.get().y, 2 * 0.0015f, 1e-6f);
    // "move_Front" also steps twice on this frame, with the larger step of timed moves. The two
    // movements act on different axes, so both sums can be checked.
    EXPECT_NEAR(transform(first)->translate.get().z, 2 * 0.015f, 1e-6f);
    client->controls = {{0, "slow_Stop"}};
    widget.update();
    EXPECT_EQ(widget.slow_block()->movement_type(), Type::Stop);

    // Another camera gets new blocks; a running jump moves the new camera.
    client->controls = {{0, "jump_one"}};
    widget.update();
    // Done while the jump is running: the interpolator stays, and its poses go to the camera
    // selected at that time.
    widget.select_camera(second);
    clock.advance_ms(2000);
    widget.update();
    EXPECT_FLOAT_EQ(transform(second)->translate.get().x, 1.0f);
    EXPECT_EQ(widget.slow_block()->movement_type(), Type::Stop);

    // Queued but not yet fetched. If the command outlived the client, the update below would start
    // a jump.
    client->controls = {{0, "jump_one"}};
    widget.disconnect_remote();  // queued commands go with the client
    EXPECT_FALSE(widget.connected());
    // Disconnecting leaves a task to collect as well, though connected() is already false before
    // that.
    widget.collect_remote_task(true);
    widget.update();
    EXPECT_FALSE(widget.move_running());
}

TEST(CameraMoveWidget, TemplateSurfacesShowingAnInputSourceAreWindowTargets) {
    SceneFixture fixture;
    auto camera = fixture.object("Cam");
    interf_2D::Template2DSourceManager templates{interf_2D::PlayerMaker{}};
    auto input_source = std::make_shared<InputSource>();
    // Only a source that takes input makes a target; a template without a wrapper, or whose wrapper
    // has no source, is skipped.
    const std::pair<const char*, std::shared_ptr<media::IMediaSource>> surfaces[] = {
        {"Slides", input_source},
        {"Clip", std::make_shared<interf_2D::impl::FillMSourceTemplate>()},
        {"Unset", nullptr},
        {"Bare", nullptr},
    };
    std::vector<std::shared_ptr<vosk::TemplateSurfaceComponent>> components;
    for (const auto& [name, source] : surfaces) {
        auto* slot = templates.create_template(name);
        // "Bare" gets no wrapper at all, while "Unset" gets one that holds a null source. These
        // are two separate ways for a template to have nothing to show.
        if (std::string_view(name) != "Bare") slot->set_source_wrap(std::make_unique<FixedWrap>(source));
        components.push_back(std::make_shared<vosk::TemplateSurfaceComponent>(slot));
        // The surfaces have no transform, which a window target does not need.
        fixture.object(name, false)->add_component(components.back());
    }
    FakeClock clock;
    auto record = std::make_shared<FakeClient::Record>();
    FakeClient* client = nullptr;
    CameraMove2Widget widget("Camera Move Widget");
    // These hooks set no find_window_targets, so the widget's own search through the scene is what
    // runs here.
    widget.set_hooks(remote_hooks(fixture, {camera}, record, client, clock));

    // Just over the second that has to pass before an update looks for targets.
    clock.advance_ms(1001);
    widget.update();
    ASSERT_EQ(widget.window_targets().size(), 1u);
    EXPECT_EQ(widget.window_targets()[0].name, "Slides");
    widget.connect_remote("Through Local");
    widget.collect_remote_task(true);
    ASSERT_TRUE(client);
    EXPECT_EQ(record->windows, (std::vector<std::string>{"Slides"}));
    // "Clip" is in the scene but not a target, so its command produces no key. The two for
    // "Slides" give Right and Up.
    client->win_controls = {{"Slides", "Next"}, {"Slides", "Prev"}, {"Clip", "Next"}};
    widget.update();
    EXPECT_EQ(input_source->input_.keys, (std::vector<input::Key_code>{input::Key_code::Right, input::Key_code::Up}));
}

TEST(CameraMoveWidget, ConnectingThroughThePopupsAndFailing) {
    SceneFixture fixture;
    auto camera = fixture.object("Cam");
    auto service = std::make_shared<test::RecordingAppService>();
    PopupContext popups(service);
    CameraMove2Widget widget("Camera Move Widget");
    widget.popups = &popups;
    widget.app_service = service;
    std::string chosen_mode;
    bool fail = false;
    CameraMove2Widget::Hooks hooks;
    hooks.scene_roots = [&] { return fixture.scene->root_objects(); };
    hooks.find_cameras = [&](const GameObjects&) { return GameObjects{camera}; };
    hooks.find_window_targets = [](const GameObjects&) { return std::vector<WindowTarget>{}; };
    // The return type is spelled out because the fake client's pointer has to be converted to the
    // interface's. The hook reads fail by reference, so the same widget can connect first and fail
    // later.
    hooks.make_client = [&](const std::shared_ptr<pres_client::IPresentQuery>&,
                            std::string_view mode) -> std::unique_ptr<pres_client::IPresentClient> {
        chosen_mode = mode;
        if (fail) throw std::runtime_error("port taken");
        return std::make_unique<FakeClient>(std::make_shared<FakeClient::Record>());
    };
    std::vector<std::string> encoded;
    // Called once for a QR picture, so the size of the list counts the addresses found in the
    // client's text. The null texture has to be accepted by the popup.
    hooks.make_texture = [&](const utils::Image& image) {
        encoded.push_back(std::to_string(image.meta.size.width));
        return nullptr;
    };
    widget.set_hooks(hooks);

    test::UiDriver driver;
    const auto ui = [&] {
        widget.draw_window();
        popups.run_popups();
    };
    driver.frame(ui);
    ASSERT_TRUE(driver.click("Camera Move Widget", "Connect Mobile", ui));
    // The click queues the options popup; it needs a frame to be drawn before its own button can
    // be clicked.
    driver.frame(ui);
    ASSERT_TRUE(driver.click("Connecting Options", "Through Local", ui));
    // The connection is made by a task, so the mode, the connected state and the popup with the
    // address are checked once it has been collected.
    widget.collect_remote_task(true);
    EXPECT_EQ(chosen_mode, "Through Local");
    EXPECT_TRUE(widget.connected());
    EXPECT_EQ(encoded.size(), 1u);  // one address in the text
    for (int i = 0; i < 3; ++i) driver.frame(ui);
    ASSERT_TRUE(driver.click("Connection Pop Up", "Close", ui));
    driver.frame(ui);
    EXPECT_EQ(popups.size(), 0u);

    ASSERT_TRUE(driver.click("Camera Move Widget", "Disconnect Mobile Remote", ui));
    widget.collect_remote_task(true);
    EXPECT_FALSE(widget.connected());

    test::ScopedCapture log("");  // the program logger before the log set-up
    fail = true;
    // The exception from make_client must not leave the widget: it ends up in the log and in a
    // popup, and the widget stays disconnected.
    widget.connect_remote("Online Through Brakton");
    widget.collect_remote_task(true);
    EXPECT_FALSE(widget.connected());
    EXPECT_EQ(popups.size(), 1u);  // the failure is shown, nothing ends
    EXPECT_TRUE(log.contains("Mobile Connect Failed port taken"));
}

TEST(OptionsPopUp, CancelOrEscapeClosesItWithoutAChoice) {
    auto service = std::make_shared<test::RecordingAppService>();
    PopupContext popups(service);
    std::vector<std::string> chosen;
    test::UiDriver driver;
    const auto ui = [&] { popups.run_popups(); };
    // Pushes a fresh popup and draws two frames so that it is open before the test acts on it. The
    // choice callback records what was picked, which must stay empty in both rounds.
    const auto open = [&] {
        popups.push_popup(cam_wid::make_options_popup({"Online", "Local"}, [&](const std::string& mode) { chosen.push_back(mode); }));
        driver.frame(ui);
        driver.frame(ui);
        ASSERT_EQ(popups.size(), 1u);
    };
    open();
    ASSERT_TRUE(driver.click("Connecting Options", "Cancel", ui));
    driver.frame(ui);
    EXPECT_EQ(popups.size(), 0u);

    open();
    ImGuiIO& io = ImGui::GetIO();
    // A negative entry means the key is not mapped, and it could not be used as an index into
    // KeysDown below.
    if (io.KeyMap[ImGuiKey_Escape] < 0) io.KeyMap[ImGuiKey_Escape] = 27;  // as the editor's key map sets it
    // Held for one frame and released for the next, so ImGui sees one key press.
    io.KeysDown[io.KeyMap[ImGuiKey_Escape]] = true;
    driver.frame(ui);
    io.KeysDown[io.KeyMap[ImGuiKey_Escape]] = false;
    driver.frame(ui);
    EXPECT_EQ(popups.size(), 0u);
    EXPECT_TRUE(chosen.empty());
}

TEST(CameraMoveWidget, WorkspaceStateKeepsTheCameraPoints) {
    test::TempDir dir;
    CameraMove2Widget widget("Camera Move Widget");
    widget.load_state(dir.path());  // no file: nothing happens
    EXPECT_TRUE(widget.jump_block().points().empty());
    widget.save_state(dir.path());
    EXPECT_EQ(utils::read_file((dir / "Cam_Points.json").c_str()), "null\n");
    widget.jump_block().points() = {{pose(4.0f), "four"}};
    widget.save_state(dir.path());
    // Emptied first, so the point found after loading can have come from the file alone.
    widget.jump_block().points().clear();
    widget.load_state(dir.path());
    ASSERT_EQ(widget.jump_block().points().size(), 1u);
    EXPECT_EQ(widget.jump_block().points()[0].name, "four");

    // The point loaded before stays, because text that does not parse leaves the list as it was.
    utils::write_file(dir / "Cam_Points.json", "[{");
    widget.load_state(dir.path());  // logged, not fatal
    EXPECT_EQ(widget.jump_block().points().size(), 1u);
}

TEST(ConnectPopUp, TheLastAddressGetsTheQrCode) {
    std::vector<utils::Image> images;
    cam_wid::ConnectPopUp popup("Open http://a.example/x or https://b.example/yy now", [&](const utils::Image& image) {
        images.push_back(image);
        return nullptr;
    });
    // Both addresses are encoded in the constructor, in the order of the text, without a frame
    // being drawn.
    ASSERT_EQ(images.size(), 2u);
    // Equal pixels show that the second picture is for the last address, and that the word after
    // it is not part of the code.
    EXPECT_EQ(images[1].data, qr::qr_to_image("https://b.example/yy", cam_wid::ConnectPopUp::qr_pixels).data);
    cam_wid::ConnectPopUp plain("no address here", [&](const utils::Image& image) {
        images.push_back(image);
        return nullptr;
    });
    // A text without an address makes no further picture.
    EXPECT_EQ(images.size(), 2u);
}

TEST(QrImage, DarkOnLightWithAQuietZoneInWholePixelsPerModule) {
    const std::string address = "http://192.168.100.200:5000/1/";  // 30 lower-case characters
    // The length decides how large a code is needed, so a longer address could change the 37
    // modules the sizes below are built on.
    ASSERT_EQ(address.size(), 30u);
    // Reads the red byte of a pixel: rows are row_step bytes apart and a pixel takes four bytes.
    const auto grey = [](const utils::Image& image, std::uint64_t x, std::uint64_t y) {
        return image.data[y * image.meta.row_step + x * 4];
    };
    // Version 3 (29 modules) and four light modules on each side: 37 across, 5 pixels a module
    // for a picture of about 200.
    for (const auto& [target, side] : {std::pair{0u, 37u}, std::pair{200u, 185u}, std::pair{20u, 37u}}) {
        SCOPED_TRACE(target);
        // The module size is rounded down but is at least one pixel: 200 / 37 gives 5 and a side
        // of 185, while the targets 0 and 20 both give 37.
        const utils::Image image = qr::qr_to_image(address, target);
        ASSERT_EQ(image.meta.size.width, side);
        ASSERT_EQ(image.meta.size.height, side);
        EXPECT_EQ(image.meta.format, utils::pixel::RGBA8);
        const std::uint64_t k = side / 37;
        for (std::uint64_t i = 0; i < side; ++i) {
            EXPECT_EQ(grey(image, i, 0), 255) << "quiet zone at " << i;
            EXPECT_EQ(grey(image, 0, i), 255) << "quiet zone at " << i;
            EXPECT_EQ(grey(image, side - 1, i), 255) << "quiet zone at " << i;
        }
        // The finder's corner is dark, its inner ring light, each module a square of one value.
        for (std::uint64_t d = 0; d < k; ++d) {
            // The finder pattern starts after the four quiet modules, so its dark corner is module
            // 4 and the light ring module 5. At five pixels a module this walks pixels 20 to 24 on
            // the diagonal, then 25 to 29 along row 25.
            EXPECT_EQ(grey(image, 4 * k + d, 4 * k + d), 0);
            EXPECT_EQ(grey(image, 5 * k + d, 5 * k), 255);
        }
        // The alpha of the first pixel: the quiet zone is opaque white, not transparent.
        EXPECT_EQ(image.data[3], 255);
    }
    // Far more than the largest QR code can hold, so it is refused with an exception instead of
    // being cut short.
    EXPECT_THROW(qr::qr_to_image(std::string(8000, 'x')), std::length_error);
}

TEST(PQuery, ModelPackagesWaitForTheUiThread) {
    auto inbox = std::make_shared<cam_wid::PackageInbox>();
    cam_wid::PQuery query(inbox);
    auto progress = query.make_progress();
    auto package = std::make_unique<pres_client::ModelPackage>();
    package->name = "pkg_a";
    // Delivers the package from another thread, as a client at work would. Joining before the
    // inbox is read makes the result certain.
    std::thread([&] { progress->on_package(std::move(package)); }).join();
    auto taken = inbox->take_all();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->name, "pkg_a");
    // Taking empties the inbox, so a package is handed over once and not imported again on the
    // next call.
    EXPECT_TRUE(inbox->take_all().empty());
}

}  // namespace velmar::ui
