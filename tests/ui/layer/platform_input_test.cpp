// Window input into Dear ImGui, the frame clock, and the clipboard functions over an in-memory
// clipboard.
#include "support/capture_sink.hpp"
#include "support/ui_driver.hpp"
#include "ui/layer/clipboard.hpp"
#include "ui/layer/platform_state.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace velmar::imgui {
namespace {

using input::Key_action;
using input::Key_code;
using input::Mouse_Code;

class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() {
        state.clipboard = memory;
        install_platform(ImGui::GetIO(), state);
        callbacks = make_surface_callbacks(state);
    }

    test::UiDriver driver;
    PlatformState state;
    std::shared_ptr<MemoryClipboard> memory = std::make_shared<MemoryClipboard>();
    backend::SurfaceInputcallbacks callbacks;
};

TEST_F(PlatformTest, KeysAndModifiersFollowPressAndReleaseOnly) {
    struct Step {
        Key_code key;
        Key_action action;
        bool down;  // key-down of `key` after the step
        bool ctrl, shift, alt;
    };
    const Step steps[] = {
        {Key_code::A, Key_action::Press, true, false, false, false},
        {Key_code::A, Key_action::Repeat, true, false, false, false},
        {Key_code::A, Key_action::Release, false, false, false, false},
        {Key_code::B, Key_action::Release, false, false, false, false},  // never pressed
        {Key_code::B, Key_action::Repeat, false, false, false, false},   // repeat changes nothing
        {Key_code::LeftControl, Key_action::Press, true, true, false, false},
        {Key_code::RightShift, Key_action::Press, true, true, true, false},
        {Key_code::LeftControl, Key_action::Release, false, false, true, false},
        {Key_code::RightAlt, Key_action::Press, true, false, true, true},
        {Key_code::LeftAlt, Key_action::Press, true, false, true, true},
        {Key_code::RightAlt, Key_action::Release, false, false, true, true},
        {Key_code::RightControl, Key_action::Press, true, true, true, true},
    };
    const ImGuiIO& io = ImGui::GetIO();
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.key));
        callbacks.on_key(s.key, s.action);
        EXPECT_EQ(io.KeysDown[static_cast<int>(s.key)], s.down);
        EXPECT_EQ(io.KeyCtrl, s.ctrl);
        EXPECT_EQ(io.KeyShift, s.shift);
        EXPECT_EQ(io.KeyAlt, s.alt);
        EXPECT_FALSE(io.KeySuper);
    }
    EXPECT_EQ(io.KeyMap[ImGuiKey_Enter], 47);
    EXPECT_EQ(io.KeyMap[ImGuiKey_KeyPadEnter], 47);
    EXPECT_EQ(io.KeyMap[ImGuiKey_V], 21);
    EXPECT_STREQ(io.BackendPlatformName, "imgui_impl_glfw");
}

TEST_F(PlatformTest, OnlyLeftAndRightButtonsReachTheFrame) {
    struct Step {
        int button;
        Key_action action;
        bool left, right;
    };
    const Step steps[] = {
        {0, Key_action::Press, true, false},  {1, Key_action::Repeat, true, true},
        {2, Key_action::Press, true, true},   {0, Key_action::Release, false, true},
        {1, Key_action::Release, false, false}, {2, Key_action::Release, false, false},
    };
    for (const auto& s : steps) {
        callbacks.on_mouse_button(static_cast<Mouse_Code>(s.button), s.action);
        EXPECT_EQ(state.mouse_down[0], s.left);
        EXPECT_EQ(state.mouse_down[1], s.right);
        EXPECT_FALSE(state.mouse_down[2]);
    }
    // The changes above reach the frames one per button and frame.
    for (int frame = 0; frame < 4; ++frame) platform_new_frame(state, 800, 600);
    EXPECT_TRUE(state.mouse_queue.empty());
    callbacks.on_cursor(12.75, 40.5);
    callbacks.on_mouse_button(Mouse_Code::RightButton, Key_action::Press);
    platform_new_frame(state, 800, 600);
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_TRUE(io.MouseDown[1]);
    EXPECT_FALSE(io.MouseDown[2]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 12.75f);
    EXPECT_FLOAT_EQ(io.MousePos.y, 40.5f);
    EXPECT_EQ(io.DisplaySize.x, 800.0f);
}

// Input that arrives between two frames, as seen by the frames that follow: every press and
// release lands in its own frame, in order, where it was made.
TEST_F(PlatformTest, PressesAndReleasesBetweenTwoFramesEachReachAFrame) {
    struct Seen {
        bool left, right;
        float x, y;
    };
    struct Case {
        const char* what;
        std::function<void()> input;
        std::vector<Seen> frames;
    };
    const auto left = [this](Key_action a) { callbacks.on_mouse_button(Mouse_Code::LeftButton, a); };
    const auto right = [this](Key_action a) { callbacks.on_mouse_button(Mouse_Code::RightButton, a); };
    const auto move = [this](double x, double y) { callbacks.on_cursor(x, y); };
    const Case cases[] = {
        {"a short click", [&] { move(10, 20), left(Key_action::Press), left(Key_action::Release); },
         {{true, false, 10, 20}, {false, false, 10, 20}, {false, false, 10, 20}}},
        {"a double click", [&] {
             move(5, 5), left(Key_action::Press), left(Key_action::Release), left(Key_action::Press),
                 left(Key_action::Release);
         },
         {{true, false, 5, 5}, {false, false, 5, 5}, {true, false, 5, 5}, {false, false, 5, 5}}},
        {"a click that moves on", [&] { move(1, 2), left(Key_action::Press), move(30, 40), left(Key_action::Release); },
         {{true, false, 1, 2}, {false, false, 30, 40}}},
        {"both buttons at once", [&] { move(7, 8), left(Key_action::Press), right(Key_action::Press), right(Key_action::Release); },
         {{true, true, 7, 8}, {true, false, 7, 8}}},
        {"moves only: the last place", [&] { move(1, 1), move(2, 2), move(3, 3); }, {{false, false, 3, 3}}},
        {"a repeat is no new press", [&] { move(4, 4), left(Key_action::Press), left(Key_action::Repeat); },
         {{true, false, 4, 4}, {true, false, 4, 4}}},
    };
    const ImGuiIO& io = ImGui::GetIO();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.input();
        int clicks = 0;
        for (const auto& seen : c.frames) {
            platform_new_frame(state, 800, 600);
            driver.frame([&] { clicks += ImGui::IsMouseClicked(ImGuiMouseButton_Left); });
            EXPECT_EQ(io.MouseDown[0], seen.left);
            EXPECT_EQ(io.MouseDown[1], seen.right);
            EXPECT_FLOAT_EQ(io.MousePos.x, seen.x);
            EXPECT_FLOAT_EQ(io.MousePos.y, seen.y);
        }
        EXPECT_EQ(clicks, std::count_if(c.frames.begin(), c.frames.end(), [prev = false](const Seen& s) mutable {
                      const bool press = s.left && !prev;
                      prev = s.left;
                      return press;
                  }));
        EXPECT_TRUE(state.mouse_queue.empty());
        // Back to nothing held for the next case.
        left(Key_action::Release), right(Key_action::Release);
        for (int frame = 0; frame < 2; ++frame) platform_new_frame(state, 800, 600), driver.frame([] {});
    }
}

TEST_F(PlatformTest, WheelAndCharactersGoStraightIn) {
    callbacks.on_scroll(0.0, 1.0);
    callbacks.on_scroll(0.5, -3.0);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheel, -2.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheelH, 0.5f);
    callbacks.on_char(0xE9);
    ASSERT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 1);
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters[0], 0xE9);
}

TEST_F(PlatformTest, FrameTimesStayExactAfterDaysOfUptime) {
    // Ten days in nanoseconds: a float of milliseconds would round a 16.667 ms step away.
    std::int64_t now = 10LL * 24 * 3600 * 1'000'000'000LL;
    state.prev_time_ns = now;
    state.clock = [&] { return now; };
    now += 16'666'667;
    platform_new_frame(state, 800, 600);
    EXPECT_NEAR(ImGui::GetIO().DeltaTime, 0.016666667f, 1e-6);
    platform_new_frame(state, 800, 600);  // same tick
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 1.0f / 60.0f);

    PlatformState fresh;
    platform_new_frame(fresh, 800, 600);
    EXPECT_GT(ImGui::GetIO().DeltaTime, 0.0f);
    EXPECT_LT(ImGui::GetIO().DeltaTime, 1.0f);
}

TEST_F(PlatformTest, ClipboardFailuresEndInALogLineAndAnEmptyText) {
    test::ScopedCapture log("imui");
    ImGuiIO& io = ImGui::GetIO();

    memory->hold(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_STREQ(io.GetClipboardTextFn(io.ClipboardUserData), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(memory->opens(), 5);
    EXPECT_TRUE(log.contains("Cannot read from Clipboard: Cannot lock clipboard", spdlog::level::warn));
    io.SetClipboardTextFn(io.ClipboardUserData, "abc");
    EXPECT_TRUE(log.contains("Cannot set data to Clipboard: Cannot lock clipboard", spdlog::level::warn));
    memory->hold(false);

    memory->put_non_text();
    EXPECT_STREQ(io.GetClipboardTextFn(io.ClipboardUserData), "");
    EXPECT_TRUE(log.contains("Failed to read from clipboard", spdlog::level::warn));

    memory->put_text("keep");
    io.SetClipboardTextFn(io.ClipboardUserData, "");
    EXPECT_TRUE(log.contains("Failed to set data to clipboard", spdlog::level::warn));
    EXPECT_EQ(memory->content(), std::nullopt);  // emptied, nothing written
}

TEST_F(PlatformTest, ClipboardTextRoundTripsIncludingNonAscii) {
    test::ScopedCapture log("imui");
    ImGuiIO& io = ImGui::GetIO();
    for (const std::string text : {"abc", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80"}) {
        io.SetClipboardTextFn(io.ClipboardUserData, text.c_str());
        EXPECT_EQ(memory->content(), text);
        EXPECT_EQ(io.GetClipboardTextFn(io.ClipboardUserData), text);
    }
    EXPECT_TRUE(log.contains("Data set to clipboard successfully", spdlog::level::debug));
    EXPECT_TRUE(log.contains("Data read from clipboard successfully", spdlog::level::debug));
}

TEST(SystemClipboard, TextRoundTripsThroughTheWindowLayer) {
    auto system = make_system_clipboard();
    ASSERT_TRUE(set_clipboard_text(*system, "z\xC3\xBCrich"));
    std::string out;
    ASSERT_TRUE(get_clipboard_text(*system, out));
    EXPECT_EQ(out, "z\xC3\xBCrich");
}

}  // namespace
}  // namespace velmar::imgui
