// The native window: key table, the procedure's callbacks, close, full screen and the icon.
#include "backend/device/win32_window.hpp"
#include "event_injection.hpp"
#include "platform/win32/gdi.hpp"
#include "platform/win32/windows.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmar::backend {
namespace {

using input::Key_action;
using input::Key_code;
using test::push_key;
using namespace velmar::win32;

using velmar::test::pump_all;

// The numbers themselves are pinned here, so reordering the key codes breaks this test. Letters
// take 0 to 25, digits follow from 26 to 35, then come arrows, modifiers, editing keys and F1 to
// F12 at 57 to 68. For a run of keys just the two ends are tried: 'A' gives 0 and 'Z' gives 25.
// VK_MENU, which has no side, shares 46 with VK_RMENU.
TEST(KeyTableTest, VirtualKeysMapToKeyCodes) {
    const std::pair<WPARAM, int> found[] = {
        {'A', 0},        {'Z', 25},        {'0', 26},          {'9', 35},          {VK_UP, 36},     {VK_DOWN, 37},
        {VK_LEFT, 38},   {VK_RIGHT, 39},   {VK_SPACE, 40},     {VK_LSHIFT, 41},    {VK_RSHIFT, 42}, {VK_LCONTROL, 43},
        {VK_RCONTROL, 44}, {VK_LMENU, 45}, {VK_RMENU, 46},     {VK_MENU, 46},      {VK_RETURN, 47}, {VK_BACK, 48},
        {VK_TAB, 49},    {VK_INSERT, 50},  {VK_HOME, 51},      {VK_PRIOR, 52},     {VK_DELETE, 53}, {VK_END, 54},
        {VK_NEXT, 55},   {VK_ESCAPE, 56},  {VK_F1, 57},        {VK_F12, 68},
    };
    for (auto [vk, code] : found) {
        const auto [ok, key] = translate_virtual_key(vk);
        EXPECT_TRUE(ok) << vk;
        EXPECT_EQ(static_cast<int>(key), code) << vk;
    }
    // These must be refused. Generic Shift and Control name no side, so they have no code. As
    // virtual keys 0x60 is numpad 0, 'a' is 0x61 and thus numpad 1 rather than a letter, and 0x7C
    // is F13, one past the end of the table.
    for (WPARAM vk : {VK_SHIFT, VK_CONTROL, WPARAM(0x60), WPARAM('a'), WPARAM(0x7C)})
        EXPECT_FALSE(translate_virtual_key(vk).first) << vk;
}

class WindowTest : public ::testing::Test {
protected:
    // The 320 by 240 size is what the full screen test expects to get back. The pump at the end
    // drains whatever creating the window queued, so a test starts counting from its own messages.
    void SetUp() override {
        ASSERT_TRUE(init_video());
        window = std::make_unique<Window>("window_test_class", "window test", utils::ImgSize{320, 240});
        ASSERT_TRUE(window->handle());
        window->on_key = [this](Key_code k, Key_action a) { keys.emplace_back(k, a); };
        pump_all();
    }
    // Destroying a window queues messages, a quit message among them, and the queue outlives the
    // window. Pumping after the reset keeps them from reaching the next test. A test may already
    // have reset the window itself; a second reset does nothing.
    void TearDown() override {
        window.reset();
        pump_all();
    }
    std::unique_ptr<Window> window;
    std::vector<std::pair<Key_code, Key_action>> keys;
};

TEST_F(WindowTest, ModifiersAreReportedWithTheirSide) {
    // Key messages carry the generic Shift, Control and Alt keys; each must still arrive.
    const std::pair<SDL_Keycode, Key_code> cases[] = {
        {SDLK_LSHIFT, Key_code::LeftShift}, {SDLK_RSHIFT, Key_code::RightShift}, {SDLK_LCTRL, Key_code::LeftControl},
        {SDLK_RCTRL, Key_code::RightControl}, {SDLK_LALT, Key_code::LeftAlt},    {SDLK_RALT, Key_code::RightAlt},
    };
    for (auto [sdl, code] : cases) {
        keys.clear();
        push_key(window->handle(), sdl, true);
        push_key(window->handle(), sdl, false);
        pump_all();
        // Comparing the whole list, and not just searching it, also catches a modifier reported
        // twice, once as the generic key and once with its side.
        EXPECT_EQ(keys, (std::vector<std::pair<Key_code, Key_action>>{{code, Key_action::Press}, {code, Key_action::Release}}))
            << SDL_GetKeyName(sdl);
    }
}

// The fourth argument of push_key marks an event as an automatic repeat, which must come out as
// Repeat and not as a second Press. The numpad key has no code, so it must leave no entry at all:
// five events go in and four come out.
TEST_F(WindowTest, HoldingAKeyRepeats) {
    push_key(window->handle(), SDLK_a, true);
    push_key(window->handle(), SDLK_a, true, true);
    push_key(window->handle(), SDLK_a, true, true);
    push_key(window->handle(), SDLK_a, false);
    push_key(window->handle(), SDLK_KP_5, true);  // not a key of the table
    pump_all();
    EXPECT_EQ(keys, (std::vector<std::pair<Key_code, Key_action>>{{Key_code::A, Key_action::Press},
                                                                 {Key_code::A, Key_action::Repeat},
                                                                 {Key_code::A, Key_action::Repeat},
                                                                 {Key_code::A, Key_action::Release}}));
}

TEST_F(WindowTest, MouseWheelAndCharacters) {
    std::vector<std::pair<input::Mouse_Code, Key_action>> buttons;
    std::vector<std::pair<double, double>> scrolls;
    std::vector<unsigned> chars;
    window->on_mouse_button = [&](input::Mouse_Code b, Key_action a) { buttons.emplace_back(b, a); };
    window->on_scroll = [&](double x, double y) { scrolls.emplace_back(x, y); };
    window->on_char = [&](unsigned c) { chars.push_back(c); };
    // The capture has to exist before the pump, because the middle button's one visible effect is
    // a log line; it reaches no callback, so four button events give three entries.
    test::ScopedCapture cap("device");
    test::push_button(window->handle(), SDL_BUTTON_LEFT, true);
    test::push_button(window->handle(), SDL_BUTTON_LEFT, false);
    test::push_button(window->handle(), SDL_BUTTON_RIGHT, true);
    test::push_button(window->handle(), SDL_BUTTON_MIDDLE, true);
    test::push_wheel(window->handle(), -1);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is pushed by hand, so it must name its window, or nothing ties the text to the
    // window under test.
    e.text.windowID = test::window_id(window->handle());
    std::strcpy(e.text.text, "q");
    SDL_PushEvent(&e);
    pump_all();
    EXPECT_EQ(buttons, (std::vector<std::pair<input::Mouse_Code, Key_action>>{
                           {input::Mouse_Code::LeftButton, Key_action::Press},
                           {input::Mouse_Code::LeftButton, Key_action::Release},
                           {input::Mouse_Code::RightButton, Key_action::Press}}));
    EXPECT_TRUE(cap.contains("Middle Mouse Button Not Implemented"));
    EXPECT_EQ(scrolls, (std::vector<std::pair<double, double>>{{0.0, -1.0}}));
    EXPECT_EQ(chars, std::vector<unsigned>{'q'});
}

TEST_F(WindowTest, CloseRequestsCallBackAndKeepTheWindow) {
    int closes = 0;
    window->set_close_callback([&] { ++closes; });
    test::push_window_event(window->handle(), SDL_WINDOWEVENT_CLOSE);
    pump_all();
    // No pump follows this call, so the callback has to run before request_close returns. The
    // count of 2 is one for the close event and one for this request, and neither destroys the
    // window.
    window->request_close();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(IsWindow(window->handle()));
    // Destruction asks once more, then the window is gone and its quit message queued.
    HWND h = window->handle();
    test::ScopedCapture cap("device");
    // The window has to go while `closes` is alive: its destruction runs the callback, which holds
    // a reference to that local. Left to TearDown, the callback would write to a variable that no
    // longer exists. The handle was copied first because the object can't be asked for it
    // afterwards.
    window.reset();
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(cap.contains("Win Screen Destroyed"));
    MSG m;
    // A quit message belongs to no window, so the null window filter is needed to find it. It must
    // be the first message waiting, and PM_REMOVE takes it off the queue.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(WindowTest, FullScreenAndBorderlessShareOneState) {
    EXPECT_EQ(window->client_size(), (utils::ImgSize{320, 240}));
    window->set_full_screen(false);
    EXPECT_FALSE(window->is_full_screen()) << "already windowed: nothing happens";
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    window->set_full_screen(true);
    // Asking twice must not disturb what is needed for the way back. If the second call saved the
    // current state as the windowed one, leaving full screen below would give the display's size
    // and not 320 by 240.
    window->set_full_screen(true);
    EXPECT_TRUE(window->is_full_screen());
    EXPECT_EQ(window->client_size(), (utils::ImgSize{std::uint64_t(display.w), std::uint64_t(display.h)}));
    // WS_CAPTION is made of two bits. Masking with both styles and comparing with WS_POPUP shows
    // that the popup bit is set and both caption bits are clear.
    EXPECT_EQ(GetWindowLongA(window->handle(), GWL_STYLE) & (WS_POPUP | WS_CAPTION), WS_POPUP);
    EXPECT_NE(GetWindowLongA(window->handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    window->set_full_screen(false);
    EXPECT_FALSE(window->is_full_screen());
    EXPECT_EQ(window->client_size(), (utils::ImgSize{320, 240}));
    EXPECT_EQ(GetWindowLongA(window->handle(), GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

    // Borderless sets the same flag as full screen, so set_full_screen(false) is also the way out
    // of it. The caption must return although full screen was never asked for in this round.
    window->set_borderless(true);
    EXPECT_TRUE(window->is_full_screen());
    EXPECT_EQ(window->client_size(), (utils::ImgSize{320, 240})) << "a frameless popup keeps its size";
    window->set_full_screen(false);
    EXPECT_FALSE(window->is_full_screen());
    EXPECT_EQ(GetWindowLongA(window->handle(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
}

// Makes an image whose bytes tell where they came from: red is 10 plus the row, green is 20 plus
// the column, blue is 30. Swapped rows, columns or channels therefore show up as wrong numbers.
// The values wrap at 256, so keep the images small.
utils::Image rgba(std::uint64_t w, std::uint64_t h) {
    utils::Image image(utils::ImgSize{w, h}, utils::pixel::RGBA8);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            std::uint8_t* p = &image.data[(y * w + x) * 4];
            p[0] = std::uint8_t(10 + y), p[1] = std::uint8_t(20 + x), p[2] = 30, p[3] = 255;
        }
    return image;
}

TEST_F(WindowTest, TheIconKeepsRowsAndChannels) {
    // Counted before the first icon, so objects that already exist cancel out of the comparison at
    // the end.
    const int before = live_gdi_objects();
    window->set_icon(rgba(3, 2));
    HICON icon = window_icon(window->handle(), ICON_BIG);
    ASSERT_TRUE(icon);
    EXPECT_EQ(window_icon(window->handle(), ICON_SMALL), icon);
    const IconPixels p = icon_pixels(icon);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // Top row first, B G R A: pixel (x 2, y 1).
    const std::uint8_t* px = p.bgra + (1 * 3 + 2) * 4;
    // The source pixel at x 2, y 1 has red 10 + 1 = 11, green 20 + 2 = 22 and blue 30. The icon
    // stores blue first, hence 30, 22, 11, found at byte (1 * 3 + 2) * 4 = 20.
    EXPECT_EQ(px[0], 30);
    EXPECT_EQ(px[1], 22);
    EXPECT_EQ(px[2], 11);
    EXPECT_EQ(px[3], 255);
    window->set_icon(rgba(2, 2));
    EXPECT_EQ(live_gdi_objects(), before + 1) << "the replaced icon is freed; only the new one lives";
}

TEST_F(WindowTest, AnIconImageMustBeWholeRgba8) {
    test::ScopedCapture cap("device");
    utils::Image bgr(utils::ImgSize{4, 4}, utils::pixel::RGB24);
    EXPECT_THROW(window->set_icon(bgr), std::runtime_error);
    utils::Image short_buffer = rgba(4, 4);
    // The image still claims 4 by 4 pixels, which need 64 bytes, but now holds 20. Without a
    // length check, building the icon would read past the end of the buffer.
    short_buffer.data.resize(20);
    EXPECT_THROW(window->set_icon(short_buffer), std::runtime_error);
    utils::Image empty(utils::ImgSize{0, 0}, utils::pixel::RGBA8);
    // Written out as a try block because the message matters too, and EXPECT_THROW checks just the
    // type. The message must also reach the log as an error, and after three refusals the window
    // must still have no icon.
    try {
        window->set_icon(empty);
        ADD_FAILURE() << "an empty image makes no icon";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to Create Color");
    }
    EXPECT_TRUE(cap.contains("Failed to Create Color", spdlog::level::err));
    EXPECT_EQ(window_icon(window->handle(), ICON_BIG), nullptr);
}

// Each pump is one frame of the editor: it takes everything pending, in order, each message
// with the time it happened; the UI's input feed splits across frames what one frame cannot show.
TEST_F(WindowTest, APumpHandlesAllPendingMessagesInOrderWithTheirTimes) {
    std::vector<std::string> seen;
    int pump = 0;
    // `pump` is captured by reference, so a note carries the number of the pump that is running
    // when the callback fires, not the number at the time of posting.
    const auto note = [&](const std::string& what) { seen.push_back(std::to_string(pump) + " " + what); };
    window->on_key = [&](Key_code k, Key_action a) {
        note(std::string(a == Key_action::Release ? "up " : "down ") + char('a' + static_cast<int>(k)));
    };
    window->on_cursor = [&](double x, double) { note("move " + std::to_string(int(x))); };
    window->on_mouse_button = [&](input::Mouse_Code, Key_action a) { note(a == Key_action::Release ? "release" : "press"); };
    const HWND hwnd = window->handle();
    const auto post = [&](UINT message, WPARAM w, int x = 0) { PostMessageA(hwnd, message, w, MAKELPARAM(x, 0)); };
    post(WM_MOUSEMOVE, 0, 10);
    post(WM_KEYDOWN, 'A');
    post(WM_KEYDOWN, 'B');
    post(WM_KEYUP, 'A');
    post(WM_LBUTTONDOWN, 0, 20);
    post(WM_LBUTTONUP, 0, 20);
    post(WM_MOUSEMOVE, 0, 30);
    // The second round must add nothing: all seven notes start with 1, so the first pump took the
    // lot.
    for (pump = 1; pump <= 2; ++pump) pump_window_messages();
    EXPECT_EQ(seen, (std::vector<std::string>{"1 move 10", "1 down a", "1 down b", "1 up a", "1 press", "1 release",
                                              "1 move 30"}));

    // A flood far beyond what a user does between two frames is spread over frames, in order.
    seen.clear();
    for (int x = 0; x < 5000; ++x) post(WM_MOUSEMOVE, 0, x);
    pump = 1;
    pump_window_messages();
    const std::size_t first = seen.size();
    EXPECT_GE(first, 1000u);
    EXPECT_LT(first, 5000u) << "one frame took the whole flood";
    // The label changes once, before pump_all, so the remaining moves all read 2 however many
    // pumps they take.
    pump = 2;
    pump_all();
    ASSERT_EQ(seen.size(), 5000u);
    for (int x = 0; x < 5000; x += 499)
        EXPECT_EQ(seen[x], std::to_string(x < int(first) ? 1 : 2) + " move " + std::to_string(x));

    // Two presses 80 ms apart are 80 ms apart however late the frame takes them.
    std::vector<LONG> times;
    // GetMessageTime gives the stamp of the message being handled, in milliseconds. Both presses
    // wait in the queue until the pump: stamps made at that moment would differ by about 0, and a
    // late stamp on the second alone would give about 280. The bounds of 80 and 200 rule out both.
    window->on_mouse_button = [&](input::Mouse_Code, Key_action) { times.push_back(GetMessageTime()); };
    test::push_button(hwnd, SDL_BUTTON_LEFT, true);
    SDL_Delay(80);
    test::push_button(hwnd, SDL_BUTTON_LEFT, false);
    SDL_Delay(200);
    pump_all();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], 80);
    EXPECT_LT(times[1] - times[0], 200);
}

// Alt with a letter is a shortcut, not text: its character comes as WM_SYSCHAR, which types
// nothing. With Ctrl as well it is AltGr, which types.
TEST_F(WindowTest, TextTypedWithAltHeldIsNoCharacter) {
    std::vector<unsigned> chars;
    window->on_char = [&](unsigned c) { chars.push_back(c); };
    const HWND hwnd = window->handle();
    // The modifiers travel with the key events, and all five keys are queued before the single
    // pump. Whether Alt is held must therefore follow the order of the events, not the state at
    // the time of pumping.
    const auto type = [&](SDL_Keycode key, const char* text, Uint16 mod) {
        push_key(hwnd, key, true, false, mod);
        test::push_text(hwnd, text);
        push_key(hwnd, key, false, false, mod);
    };
    type(SDLK_f, "f", KMOD_LALT);
    type(SDLK_g, "g", KMOD_RALT);
    type(SDLK_h, "h", KMOD_NONE);
    // These three bytes are the UTF-8 form of U+20AC. They must arrive as one character, not as
    // three.
    type(SDLK_e, "\xE2\x82\xAC", KMOD_LALT | KMOD_LCTRL);
    type(SDLK_i, "I", KMOD_LSHIFT);
    pump_all();
    EXPECT_EQ(chars, (std::vector<unsigned>{'h', 0x20AC, 'I'}));
}

TEST(WindowPumpTest, AnEmptyQueueGivesZero) {
    ASSERT_TRUE(init_video());
    pump_all();
    EXPECT_EQ(pump_window_messages(), 0);
}

TEST(WindowPumpTest, TwoWindowsOfOneClass) {
    ASSERT_TRUE(init_video());
    auto first = std::make_unique<Window>("one_class", "first", utils::ImgSize{100, 100});
    auto second = std::make_unique<Window>("one_class", "second", utils::ImgSize{120, 90});
    ASSERT_TRUE(first->handle() && second->handle());
    int second_keys = 0;
    second->on_key = [&](Key_code, Key_action) { ++second_keys; };
    push_key(second->handle(), SDLK_b, true);
    pump_all();
    EXPECT_EQ(second_keys, 1) << "the shared procedure finds each window's own object";
    first.reset();
    // Registering a class fails with 0 while its name is taken, so this second registration serves
    // as a probe for whether the windows' class still exists. When it succeeds, the probe's own
    // class has to be unregistered, or the name would stay taken for whatever runs later.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "one_class";
    EXPECT_EQ(RegisterClassA(&wc), 0) << "still registered while the second window lives";
    second.reset();
    EXPECT_NE(RegisterClassA(&wc), 0) << "unregistered with the last window";
    UnregisterClassA("one_class", nullptr);
    pump_all();
}

}  // namespace
}  // namespace velmar::backend
