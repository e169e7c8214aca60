// Window input into Dear ImGui, the frame clock, and the clipboard functions over an in-memory
// clipboard.
#include "support/capture_sink.hpp"
#include "support/ui_driver.hpp"
#include "ui/layer/clipboard.hpp"
#include "ui/layer/platform_state.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace velmar::imgui {
namespace {

using input::Key_action;
using input::Key_code;
using input::Mouse_Code;

// Drives the platform layer as a window would: tests fire the surface callbacks by hand, run
// frames, then read the ImGui io or the layer's own state. The clock, event clock and clipboard
// are replaced by the fixture's own, so time moves only when a test moves it. driver is declared
// first, so it is built before the io is touched in the constructor and destroyed after the
// members below it.
class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() {
        state.clipboard = memory;
        state.prev_time_ns = 0;
        // Both clocks read now through this at the moment of the call, so adding to now is enough
        // to move them. An event fired between two frames carries the time of the frame before it,
        // unless a test puts in an event clock of its own.
        state.clock = [this] { return now; };
        state.event_clock = [this] { return now; };
        install_platform(ImGui::GetIO(), state);
        callbacks = make_surface_callbacks(state);
    }

    // One frame of a slow machine, half a second after the last, fed by the platform state.
    void slow_frame(const std::function<void()>& ui = [] {}) {
        // 500,000,000 ns is half a second, longer than ImGui's default double-click time of 0.30
        // s. A layer that timed input by its frames would therefore miss double clicks here.
        now += 500'000'000;
        // Has to run before ImGui::NewFrame, which works out presses, releases and durations from
        // the io fields filled here.
        platform_new_frame(state, 800, 600);
        ImGui::NewFrame();
        // Runs between NewFrame and Render, the one stretch where widgets may be submitted.
        // Queries such as IsKeyPressed made here answer for this frame.
        ui();
        ImGui::Render();
    }

    test::UiDriver driver;
    PlatformState state;
    std::int64_t now = 0;
    std::shared_ptr<MemoryClipboard> memory = std::make_shared<MemoryClipboard>();
    // Bound to state in the constructor. Calling one of these stands for the window reporting an
    // event.
    backend::SurfaceInputcallbacks callbacks;
};

// Fires one event per frame, so nothing has to wait in the queue and each row can be checked right
// after its own step.
TEST_F(PlatformTest, KeysAndModifiersFollowPressAndReleaseOnly) {
    struct Step {
        Key_code key;
        Key_action action;
        bool down;  // key-down of `key` after the step
        bool ctrl, shift, alt;
    };
    // The rows build on each other, because keys stay down from row to row. A modifier flag is on
    // while either its left or its right key is down: releasing RightAlt leaves alt true because
    // LeftAlt went down a row earlier. In the last row shift still comes from RightShift and alt
    // from LeftAlt.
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
        slow_frame();
        // KeysDown is indexed by the Key_code value itself, so the KeyMap entries checked below
        // have to hold Key_code values too.
        EXPECT_EQ(io.KeysDown[static_cast<int>(s.key)], s.down);
        EXPECT_EQ(io.KeyCtrl, s.ctrl);
        EXPECT_EQ(io.KeyShift, s.shift);
        EXPECT_EQ(io.KeyAlt, s.alt);
        EXPECT_FALSE(io.KeySuper);
    }
    // Enter and KeyPadEnter share one index, so ImGui sees a press of that key as both.
    EXPECT_EQ(io.KeyMap[ImGuiKey_Enter], 47);
    EXPECT_EQ(io.KeyMap[ImGuiKey_KeyPadEnter], 47);
    // Letter codes count up from A at 0, which puts V at 21. The text test below derives its key
    // codes in the same way.
    EXPECT_EQ(io.KeyMap[ImGuiKey_V], 21);
    EXPECT_STREQ(io.BackendPlatformName, "imgui_impl_glfw");
}

// Checks two stages apart: mouse_down in the state changes inside the callback, while the io
// changes only when platform_new_frame runs.
TEST_F(PlatformTest, OnlyLeftAndRightButtonsReachTheFrame) {
    struct Step {
        int button;
        Key_action action;
        bool left, right;
    };
    // A Repeat counts as held, so button 1 turns on in the second row without a Press. Button 2
    // changes neither of the other two and never shows as down itself.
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
    // Left and right have gone down and up once each, which takes two frames at one change per
    // button and frame, so four leave room to spare. The queue has to be empty here, or the press
    // below would not arrive in the single frame it is given.
    EXPECT_TRUE(state.input_queue.empty());
    callbacks.on_cursor(12.75, 40.5);
    callbacks.on_mouse_button(Mouse_Code::RightButton, Key_action::Press);
    // The io is read straight after this call with no ImGui frame in between, so the values are
    // what the layer wrote.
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
        // One entry per frame to run. An entry that repeats the one before it checks that nothing
        // more arrives.
        std::vector<Seen> frames;
    };
    const auto left = [this](Key_action a) { callbacks.on_mouse_button(Mouse_Code::LeftButton, a); };
    const auto right = [this](Key_action a) { callbacks.on_mouse_button(Mouse_Code::RightButton, a); };
    const auto move = [this](double x, double y) { callbacks.on_cursor(x, y); };
    // Changes of different buttons can share a frame, but a second change of the same button
    // waits. With both buttons, left and right go down together and the right release takes the
    // second frame. In the click that moves on, the move to (30, 40) is held back with the
    // release, so that the press is still seen at (1, 2).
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
        // The whole sequence is fired with no frame in between, so everything in it competes for
        // the frames below.
        c.input();
        int clicks = 0;
        for (const auto& seen : c.frames) {
            platform_new_frame(state, 800, 600);
            // Adds one for each frame in which ImGui itself reports a new left click, so a press
            // that reached the io but was lost to ImGui would show up as a wrong count.
            driver.frame([&] { clicks += ImGui::IsMouseClicked(ImGuiMouseButton_Left); });
            EXPECT_EQ(io.MouseDown[0], seen.left);
            EXPECT_EQ(io.MouseDown[1], seen.right);
            EXPECT_FLOAT_EQ(io.MousePos.x, seen.x);
            EXPECT_FLOAT_EQ(io.MousePos.y, seen.y);
        }
        // Derives the expected clicks from the table by counting changes from up to down. The
        // double click reads down, up, down, up and gives 2. prev starts as false, which holds
        // because each case ends with both buttons released.
        EXPECT_EQ(clicks, std::count_if(c.frames.begin(), c.frames.end(), [prev = false](const Seen& s) mutable {
                      const bool press = s.left && !prev;
                      prev = s.left;
                      return press;
                  }));
        EXPECT_TRUE(state.input_queue.empty());
        // Back to nothing held for the next case.
        left(Key_action::Release), right(Key_action::Release);
        for (int frame = 0; frame < 2; ++frame) platform_new_frame(state, 800, 600), driver.frame([] {});
    }
}

TEST_F(PlatformTest, TheWheelGoesStraightInAndCharactersWithTheFrame) {
    callbacks.on_scroll(0.0, 1.0);
    callbacks.on_scroll(0.5, -3.0);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheel, -2.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheelH, 0.5f);
    callbacks.on_char(0xE9);
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 0);
    // No ImGui frame is run here, since ImGui empties the character queue in the course of one and
    // the check below would find nothing.
    platform_new_frame(state, 800, 600);
    ASSERT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 1);
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters[0], 0xE9);
}

// Keys that arrive between two frames, as the frames that follow see them: all of it at once,
// but a second change of one key, and a modifier's change after another key's, in a later frame.
TEST_F(PlatformTest, KeysBetweenTwoFramesReachTheNextFramesAsTheyWerePressed) {
    // The order here is the order of the words in the strings that seen builds, whatever the order
    // of the events. A key missing from this list would not show up in a result.
    const std::pair<Key_code, const char*> watched[] = {
        {Key_code::LeftAlt, "Alt"},     {Key_code::LeftControl, "Ctrl"},   {Key_code::LeftShift, "Shift"},
        {Key_code::F, "F"},             {Key_code::A, "A"},                {Key_code::Left, "Left"},
        {Key_code::Backspace, "Backspace"},
    };
    // "F+" went down this frame, "F" is held, "F-" went up; "L+" and "L-" the left button.
    const auto seen = [&] {
        std::string out;
        const auto add = [&](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
        for (const auto& [key, name] : watched) {
            const int k = static_cast<int>(key);
            // Pressed has to be asked before held, because a key that has just gone down is also
            // down and would read "F" instead of "F+". The false turns off ImGui's own key repeat,
            // which frames half a second long would otherwise set off for a held key.
            if (ImGui::IsKeyPressed(k, false)) add(std::string(name) + "+");
            else if (ImGui::IsKeyReleased(k)) add(std::string(name) + "-");
            else if (ImGui::IsKeyDown(k)) add(name);
        }
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) add("L+");
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) add("L-");
        return out;
    };
    const auto key = [this](Key_code k, Key_action a) { callbacks.on_key(k, a); };
    const auto left = [this](Key_action a) { callbacks.on_mouse_button(Mouse_Code::LeftButton, a); };
    using A = Key_action;
    struct Case {
        const char* what;
        std::function<void()> input;
        std::vector<std::string> frames;
    };
    // In the Alt+F tap, Alt and F go down in one frame. The F release is F's second change, so it
    // moves to frame two. The Alt release comes after another key's change and moves to frame
    // three, so F is never seen going up without Alt.
    const Case cases[] = {
        {"a key held with auto-repeat: one press, then its release",
         [&] {
             key(Key_code::Left, A::Press);
             // The thirty repeats must not take frames of their own. The case expects two frames
             // in all, one for the press and one for the release.
             for (int i = 0; i < 30; ++i) key(Key_code::Left, A::Repeat);
             key(Key_code::Left, A::Release);
         },
         {"Left+", "Left-"}},
        {"Alt+F tapped: F goes up while Alt is still held",
         [&] { key(Key_code::LeftAlt, A::Press), key(Key_code::F, A::Press), key(Key_code::F, A::Release),
               key(Key_code::LeftAlt, A::Release); },
         {"Alt+ F+", "Alt F-", "Alt-"}},
        {"two taps of one key",
         [&] { key(Key_code::A, A::Press), key(Key_code::A, A::Release), key(Key_code::A, A::Press),
               key(Key_code::A, A::Release); },
         {"A+", "A-", "A+", "A-"}},
        {"Ctrl+click", [&] { key(Key_code::LeftControl, A::Press), left(A::Press), left(A::Release),
                              key(Key_code::LeftControl, A::Release); },
         {"Ctrl+ L+", "Ctrl L-", "Ctrl-"}},
        {"keys that change once each share a frame",
         [&] {
             key(Key_code::LeftShift, A::Press), key(Key_code::Left, A::Press), key(Key_code::Backspace, A::Press);
             key(Key_code::Left, A::Release), key(Key_code::Backspace, A::Release), key(Key_code::LeftShift, A::Release);
         },
         {"Shift+ Left+ Backspace+", "Shift Left- Backspace-", "Shift-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.input();
        // Gets one string per frame until the queue is empty. The limit of ten turns a queue that
        // never drains into a failed comparison instead of an endless loop.
        std::vector<std::string> frames;
        while (!state.input_queue.empty() && frames.size() < 10) slow_frame([&] { frames.push_back(seen()); });
        slow_frame();
        EXPECT_EQ(frames, c.frames);
    }
}

// In a text field the letters are text: a word typed between two frames is in at the next one,
// and Backspace and the text after it go in the order they were typed.
TEST_F(PlatformTest, TextTypedBetweenFramesGoesInAtOnceAndInOrder) {
    // Outlives every frame, because InputText edits this buffer in place through the lambda below.
    char text[64] = "";
    const auto ui = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Props");
        ImGui::InputText("Name", text, sizeof(text));
        ImGui::End();
    };
    // The window and its field must have been drawn once before the driver can find them by name.
    slow_frame(ui);
    ASSERT_TRUE(driver.press("Props", "Name"));
    // Asks ImGui to open the field for typing when it takes the activation in the next frame.
    GImGui->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    // Two frames are needed: the first activates the field, and the NewFrame of the second raises
    // WantTextInput, which is checked next.
    slow_frame(ui);
    slow_frame(ui);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);

    // Sends what a window sends for each letter: key down, character, key up, with LeftShift
    // around capitals. It works for ASCII letters only, since the key code is the distance from A:
    // 'G' gives 6 and 'm' gives 12.
    const auto type = [this](const std::string& word) {
        for (const char c : word) {
            const bool upper = c >= 'A' && c <= 'Z';
            const auto k = static_cast<Key_code>((upper ? c - 'A' : c - 'a'));
            if (upper) callbacks.on_key(Key_code::LeftShift, Key_action::Press);
            callbacks.on_key(k, Key_action::Press);
            callbacks.on_char(static_cast<unsigned>(c));
            callbacks.on_key(k, Key_action::Release);
            if (upper) callbacks.on_key(Key_code::LeftShift, Key_action::Release);
        }
    };
    const auto backspace = [this] {
        callbacks.on_key(Key_code::Backspace, Key_action::Press);
        // The window reports a control character along with the key. The expected text below shows
        // that it must not end up in the field.
        callbacks.on_char(0x08);
        callbacks.on_key(Key_code::Backspace, Key_action::Release);
    };
    // Twenty letters, with several keys and LeftShift used more than once. Under the
    // one-change-per-key rule this would take many frames, but in a text field a single frame has
    // to bring it all in.
    type("GreenMatGreenMatABCD");
    slow_frame(ui);
    EXPECT_STREQ(text, "GreenMatGreenMatABCD");
    EXPECT_TRUE(state.input_queue.empty());

    // Three deletions take D, C and B away, and x and y then follow the remaining A. Letters let
    // in ahead of a pending Backspace would be deleted in place of these.
    backspace(), backspace(), backspace();
    type("xy");
    int frames = 0;
    while (!state.input_queue.empty() && frames < 20) slow_frame(ui), ++frames;
    slow_frame(ui);
    EXPECT_STREQ(text, "GreenMatGreenMatAxy");
    // A press and the release of one key are a frame each.
    EXPECT_LE(frames, 6);
}

// Two clicks are a double click when the presses were close in time, however far apart the
// frames that take them.
TEST_F(PlatformTest, ADoubleClickIsToldByWhenThePressesHappened) {
    struct Case {
        const char* what;
        std::int64_t second_press_ms;
        bool double_click;
    };
    const Case cases[] = {{"120 ms apart", 120, true}, {"250 ms apart", 250, true}, {"400 ms apart", 400, false}};
    std::int64_t event = 0;
    // From here on events are stamped by a local variable that moves apart from the frame clock.
    // It is captured by reference, so callbacks may only be fired while this test body runs.
    state.event_clock = [&] { return event; };
    // The cursor stays put for all the cases, because ImGui also wants the two presses of a double
    // click close together in place.
    callbacks.on_cursor(100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        slow_frame();
        // Places the first press 1 ms after the latest frame. For the 120 ms case the events fall
        // at 0, 40, 120 and 160 ms, all before the next frame is due at 500 ms. Six frames, or 3
        // s, lie between the starts of two cases, so presses of different cases cannot pair up.
        const std::int64_t start = now + 1'000'000;
        const auto at = [&](std::int64_t ms, Key_action a) {
            event = start + ms * 1'000'000;
            callbacks.on_mouse_button(Mouse_Code::LeftButton, a);
        };
        at(0, Key_action::Press);
        at(40, Key_action::Release);
        at(c.second_press_ms, Key_action::Press);
        at(c.second_press_ms + 40, Key_action::Release);
        int clicks = 0, doubles = 0;
        // The four changes of one button take four frames, which puts the two presses a full
        // second apart on the frame clock. Only the event times can make the 120 and 250 ms cases
        // double clicks.
        for (int frame = 0; frame < 4; ++frame)
            slow_frame([&] {
                clicks += ImGui::IsMouseClicked(ImGuiMouseButton_Left);
                doubles += ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
            });
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(doubles, c.double_click ? 1 : 0);
        slow_frame();
    }
}

TEST_F(PlatformTest, FrameTimesStayExactAfterDaysOfUptime) {
    // Ten days in nanoseconds: a float of milliseconds would round a 16.667 ms step away.
    std::int64_t now = 10LL * 24 * 3600 * 1'000'000'000LL;
    // This now is a local that hides the fixture's. Ten days are 864,000,000 ms, a size at which
    // neighbouring floats lie 64 ms apart, so the step survives only if the difference is taken in
    // whole nanoseconds first.
    state.prev_time_ns = now;
    state.clock = [&] { return now; };
    now += 16'666'667;
    platform_new_frame(state, 800, 600);
    EXPECT_NEAR(ImGui::GetIO().DeltaTime, 0.016666667f, 1e-6);
    // No time has passed since the last call, and ImGui does not accept a DeltaTime of zero once
    // it is running, so a sixtieth of a second is expected in its place.
    platform_new_frame(state, 800, 600);  // same tick
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 1.0f / 60.0f);

    // A state with nothing set up by the test, so its own default clock is used. Its first frame
    // must not report the machine's whole uptime as one step.
    PlatformState fresh;
    platform_new_frame(fresh, 800, 600);
    EXPECT_GT(ImGui::GetIO().DeltaTime, 0.0f);
    EXPECT_LT(ImGui::GetIO().DeltaTime, 1.0f);
}

TEST_F(PlatformTest, ClipboardFailuresEndInALogLineAndAnEmptyText) {
    test::ScopedCapture log("imui");
    ImGuiIO& io = ImGui::GetIO();

    memory->hold(true);
    // Uses the real clock, because the waits between attempts take real time and do not follow the
    // fixture's now.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_STREQ(io.GetClipboardTextFn(io.ClipboardUserData), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Counted before the write below, so the five attempts all belong to the read.
    EXPECT_EQ(memory->opens(), 5);
    EXPECT_TRUE(log.contains("Cannot read from Clipboard: Cannot lock clipboard", spdlog::level::warn));
    io.SetClipboardTextFn(io.ClipboardUserData, "abc");
    EXPECT_TRUE(log.contains("Cannot set data to Clipboard: Cannot lock clipboard", spdlog::level::warn));
    memory->hold(false);

    memory->put_non_text();
    EXPECT_STREQ(io.GetClipboardTextFn(io.ClipboardUserData), "");
    EXPECT_TRUE(log.contains("Failed to read from clipboard", spdlog::level::warn));

    memory->put_text("keep");
    // "keep" is put there first so that the loss of the old content can be seen: the write of an
    // empty text clears the clipboard and then fails.
    io.SetClipboardTextFn(io.ClipboardUserData, "");
    EXPECT_TRUE(log.contains("Failed to set data to clipboard", spdlog::level::warn));
    EXPECT_EQ(memory->content(), std::nullopt);  // emptied, nothing written
}

TEST_F(PlatformTest, ClipboardTextRoundTripsIncludingNonAscii) {
    test::ScopedCapture log("imui");
    ImGuiIO& io = ImGui::GetIO();
    // The second text mixes UTF-8 sequences of one, two, three and four bytes, so a conversion
    // that handles only some lengths fails here.
    for (const std::string text : {"abc", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80"}) {
        io.SetClipboardTextFn(io.ClipboardUserData, text.c_str());
        EXPECT_EQ(memory->content(), text);
        EXPECT_EQ(io.GetClipboardTextFn(io.ClipboardUserData), text);
    }
    EXPECT_TRUE(log.contains("Data set to clipboard successfully", spdlog::level::debug));
    EXPECT_TRUE(log.contains("Data read from clipboard successfully", spdlog::level::debug));
}

// Uses the clipboard from make_system_clipboard in place of the one in memory, with no fixture and
// no ImGui. Both calls are asserted, since comparing after a failed one would say nothing about
// the round trip.
TEST(SystemClipboard, TextRoundTripsThroughTheWindowLayer) {
    auto system = make_system_clipboard();
    ASSERT_TRUE(set_clipboard_text(*system, "z\xC3\xBCrich"));
    std::string out;
    ASSERT_TRUE(get_clipboard_text(*system, out));
    EXPECT_EQ(out, "z\xC3\xBCrich");
}

}  // namespace
}  // namespace velmar::imgui
