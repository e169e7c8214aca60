// Window-system events become key, character, mouse and wheel messages; the clipboard.
#include "platform/win32/win32.hpp"

#include <gtest/gtest.h>
#include <SDL.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace velmar::win32 {
namespace {

// Pushes synthetic SDL events into SDL's own queue and checks which window messages PeekMessageA
// gives back. The fixture owns one window, and every event carries that window's SDL id.
// Expectations are set on messages taken from the queue and not on what the window procedure
// received, so this procedure only forwards to the default handling. The clipboard tests run
// without the fixture, so they start video themselves, and the last test covers bitmaps and icons
// with no window at all.
LRESULT plain_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, message, w, l); }

class InputTest : public ::testing::Test {
protected:
    // A failed assertion here makes the test framework skip the test body. The closing drain
    // removes whatever creating the window queued, so the exact message counts in the tests start
    // from an empty queue.
    void SetUp() override {
        ASSERT_TRUE(init_video());
        WNDCLASSA wc{};
        wc.lpfnWndProc = &plain_proc;
        wc.lpszClassName = "input_class";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "input_class", "in", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(hwnd);
        drain();
    }
    // The window goes before its class, because a class cannot be unregistered while a window
    // still uses it. The last drain keeps leftovers out of the next test.
    void TearDown() override {
        DestroyWindow(hwnd);
        UnregisterClassA("input_class", nullptr);
        drain();
    }
    // Discards messages without dispatching them, so the window procedure does not run for them.
    static void drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Relies on a window handle being the SDL_Window pointer itself. SDL events name their window
    // by this id and not by pointer.
    std::uint32_t id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(hwnd)); }
    // Sets only the key symbol and leaves the scancode zero, so translation has to work from the
    // symbol. Modifiers travel in `mod`; SDL's live keyboard state is not changed. SDL_PushEvent
    // copies the event, so a local is enough.
    void push_key(SDL_Keycode key, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // Size messages are removed from the queue too but not returned, so a window size notice
    // cannot upset the counts the tests assert.
    std::vector<MSG> messages() {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_SIZE) out.push_back(m);
        return out;
    }

    HWND hwnd = nullptr;
};

// Left and right modifiers share one virtual key, so the side must be read from lParam: Shift
// differs by scan code, Control and Alt by the extended bit. Right Control, for example, expects
// VK_CONTROL, the same scan code as left Control, and the extended bit set.
TEST_F(InputTest, ModifiersCarryTheGenericKeyAndTheirSide) {
    struct Case {
        SDL_Keycode key;
        UINT down;
        WPARAM vk;
        UINT scan;
        bool extended;
    };
    const Case cases[] = {
        {SDLK_LSHIFT, WM_KEYDOWN, VK_SHIFT, SCAN_LSHIFT, false},
        {SDLK_RSHIFT, WM_KEYDOWN, VK_SHIFT, SCAN_RSHIFT, false},
        {SDLK_LCTRL, WM_KEYDOWN, VK_CONTROL, SCAN_CONTROL, false},
        {SDLK_RCTRL, WM_KEYDOWN, VK_CONTROL, SCAN_CONTROL, true},
        {SDLK_LALT, WM_SYSKEYDOWN, VK_MENU, SCAN_MENU, false},
        {SDLK_RALT, WM_SYSKEYDOWN, VK_MENU, SCAN_MENU, true},
        {SDLK_a, WM_KEYDOWN, 'A', 0, false},
        {SDLK_7, WM_KEYDOWN, '7', 0, false},
        {SDLK_F12, WM_KEYDOWN, VK_F12, 0, false},
        {SDLK_PAGEDOWN, WM_KEYDOWN, VK_NEXT, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        push_key(c.key, true);
        push_key(c.key, false);
        const auto m = messages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].hwnd, hwnd);
        EXPECT_EQ(m[0].message, c.down);
        // Both pairs of message numbers are adjacent: WM_KEYDOWN 0x100 and WM_KEYUP 0x101,
        // WM_SYSKEYDOWN 0x104 and WM_SYSKEYUP 0x105.
        EXPECT_EQ(m[1].message, c.down + 1) << "the matching key-up";
        EXPECT_EQ(m[0].wParam, c.vk);
        // Bits 16 to 23 of lParam hold the scan code; the keys that are not modifiers expect 0
        // there.
        EXPECT_EQ((m[0].lParam >> 16) & 0xFF, LPARAM(c.scan));
        EXPECT_EQ((m[0].lParam & KF_EXTENDED_BIT) != 0, c.extended);
        EXPECT_EQ(m[0].lParam & KF_REPEAT_BIT, 0);
        EXPECT_NE(m[1].lParam & KF_UP_BIT, 0);
    }
}

TEST_F(InputTest, RepeatsSetThePreviousStateAndAltMakesSystemKeys) {
    push_key(SDLK_a, true, true);
    // No Alt key press was pushed, so the system message can only come from the modifier field of
    // this event.
    push_key(SDLK_a, true, false, KMOD_LALT);
    push_key(SDLK_KP_0, true);  // no virtual key here: no message
    const auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].lParam & KF_REPEAT_BIT, 0);
    EXPECT_EQ(m[1].message, WM_SYSKEYDOWN);
}

TEST_F(InputTest, TranslatingGivesTheControlCharacters) {
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE, SDLK_a}) push_key(key, true);
    std::vector<WPARAM> chars;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        // TranslateMessage posts WM_CHAR to the same queue, so a later pass of this loop picks it
        // up. That is why the test peeks by itself instead of calling messages(), which does not
        // translate.
        TranslateMessage(&m);
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
    }
    // The letter's character comes with the text event, not from its key.
    EXPECT_EQ(chars, (std::vector<WPARAM>{0x08, 0x09, 0x0D, 0x1B}));
}

TEST_F(InputTest, TextBecomesOneCharacterPerCodePoint) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id();
    // Six bytes of UTF-8 must give three messages: 61 stays 0x61, C3 A9 becomes 0xE9 and E2 82 AC
    // becomes 0x20AC. wParam holds the whole code point, not one byte of it.
    std::strcpy(e.text.text, "a\xC3\xA9\xE2\x82\xAC");  // a, e-acute, euro sign
    SDL_PushEvent(&e);
    const auto m = messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].message, WM_CHAR);
    EXPECT_EQ(m[0].wParam, WPARAM('a'));
    EXPECT_EQ(m[1].wParam, WPARAM(0xE9));
    EXPECT_EQ(m[2].wParam, WPARAM(0x20AC));
}

// Six events give five messages, because the X1 button produces none.
TEST_F(InputTest, MouseButtonsMovesAndTheWheel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id();
    e.motion.x = 12;
    e.motion.y = 34;
    SDL_PushEvent(&e);
    for (Uint8 button : {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE), Uint8(SDL_BUTTON_X1)}) {
        // SDL_Event is a union, so without this reset the fields of the previous event would be
        // read as button fields.
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id();
        e.button.button = button;
        SDL_PushEvent(&e);
    }
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id();
    e.wheel.y = -1;
    SDL_PushEvent(&e);
    const auto m = messages();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(m[0].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(m[0].lParam), 34);
    EXPECT_EQ(m[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(m[2].message, WM_RBUTTONDOWN);
    EXPECT_EQ(m[3].message, WM_MBUTTONDOWN);
    EXPECT_EQ(m[4].message, WM_MOUSEWHEEL);
    // One notch towards the user is y = -1, and a notch counts 120, hence -120.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m[4].wParam), -120);
}

TEST_F(InputTest, CloseRequestsArriveAsCloseMessages) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = id();
    SDL_PushEvent(&e);
    const auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, WM_CLOSE);
}

TEST(ClipboardTest, TextRoundTripsThroughUtf16) {
    ASSERT_TRUE(init_video());
    const std::u16string text = u"abc \u00e9\u20ac \U0001F600";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    // The text is 9 UTF-16 units, the emoji taking two, so the block is (9 + 1) * 2 = 20 bytes.
    // Only 18 are copied, and the zero-initialised rest is the terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * 2);
    std::memcpy(GlobalLock(block), text.data(), text.size() * 2);
    GlobalUnlock(block);
    // By the Win32 rule a successful call passes the block to the clipboard, so it is not freed
    // here.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Only the wide format was stored; the narrow one must be offered as a conversion of it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(wide)))), text);
    HANDLE narrow = GetClipboardData(CF_TEXT);
    // Narrow text is UTF-8, and the surrogate pair D83D DE00 must join into the single four-byte
    // sequence F0 9F 98 80.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(narrow))),
                 "abc \xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard()) << "not open any more";
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "closed";
}

TEST(ClipboardTest, MalformedUtf8BecomesReplacementCharacters) {
    ASSERT_TRUE(init_video());
    ASSERT_EQ(SDL_SetClipboardText("a\xC3(\xE2\x82"), 0);  // a cut-short pair and a cut-short triple
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide);
    // Each bad byte gets its own U+FFFD: C3 is replaced while the "(" after it survives, then E2
    // and 82 are replaced separately.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(wide)))),
              u"a\uFFFD(\uFFFD\uFFFD");
    CloseClipboard();
}

TEST(ClipboardTest, OneOpenerAtATime) {
    ASSERT_TRUE(init_video());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starts as TRUE so that the FALSE expected below has to come from the call. Joining the
    // thread before reading it avoids a data race.
    BOOL other = TRUE;
    std::thread([&] { other = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(CloseClipboard());
    std::thread([&] {
        other = OpenClipboard(nullptr);
        CloseClipboard();
    }).join();
    EXPECT_TRUE(other);
}

TEST(GdiTest, AnIconKeepsItsColoursTopRowFirst) {
    const int before = live_gdi_objects();
    BITMAPINFO info{};
    info.bmiHeader.bV5Size = sizeof(BITMAPV5HEADER);
    info.bmiHeader.bV5Width = 2;
    info.bmiHeader.bV5Height = 2;  // bottom-up
    info.bmiHeader.bV5Planes = 1;
    info.bmiHeader.bV5BitCount = 32;
    info.bmiHeader.bV5Compression = BI_BITFIELDS;
    HDC dc = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, dc);
    ASSERT_TRUE(colour && bits);
    auto* px = static_cast<std::uint8_t*>(bits);
    px[0] = 0x11;   // first memory row is the bottom row
    // A row is 2 * 4 = 8 bytes, so offset 8 starts the second row. The icon's pixels must come out
    // top row first, with 0x22 at offset 0 and 0x11 at offset 8.
    px[8] = 0x22;   // second memory row is the top row
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    ICONINFO ii{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_TRUE(icon);
    // Both bitmaps are deleted before the pixels are read, which shows that the icon keeps its own
    // copies.
    DeleteObject(colour);
    DeleteObject(mask);
    const IconPixels p = icon_pixels(icon);
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.bgra[0], 0x22);
    EXPECT_EQ(p.bgra[8], 0x11);
    DestroyIcon(icon);
    EXPECT_EQ(live_gdi_objects(), before);

    info.bmiHeader.bV5Width = 0;
    dc = GetDC(nullptr);
    EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    ReleaseDC(nullptr, dc);
}

}  // namespace
}  // namespace velmar::win32
