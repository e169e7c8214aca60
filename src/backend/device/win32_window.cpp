/*
 * Wraps one Win32 window and turns its messages into callbacks. pump_window_messages takes
 * messages off the thread's queue, dispatching them reaches the static window_proc, and that finds
 * the Window through the pointer stored in GWLP_USERDATA and calls handle_message. Key messages
 * pass resolve_modifier_side and then translate_virtual_key before a callback sees them. A close
 * request just runs on_close; the native window lives until the destructor. Callbacks run inside
 * these calls, on the window's thread.
 */
#include "backend/device/win32_window.hpp"

#include "backend/core/frame_wake.hpp"
#include "backend/core/device_logger.hpp"
#include "platform/win32/gdi.hpp"
#include "platform/win32/windows.hpp"

#include <stdexcept>

namespace velmar::backend {

using namespace velmar::win32;

Window::Window(std::string_view class_name_, std::string_view title_, const utils::ImgSize& size)
    : class_name(class_name_), title(title_) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!instance) throw std::runtime_error("Cannot Get H_Instance");
    window_class.lpfnWndProc = &Window::window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = class_name.c_str();
    RegisterClassA(&window_class);  // a class of that name may exist already: it is reused

    // The size asked for is the client area, and the outer window is larger. With side borders of
    // 8 pixels, a width of 800 gives left = -8 and right = 808, so 816 is passed on.
    RECT rect{0, 0, static_cast<LONG>(size.width), static_cast<LONG>(size.height)};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, win32::FALSE);
    hwnd = CreateWindowExA(0, class_name.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    // Failure throws nothing: full_screen stays null, which the full-screen calls test for, and
    // the destructor skips a null hwnd.
    if (!hwnd) return;
    // Messages sent during CreateWindowExA come before this pointer is set and get the default
    // handling. From here on the object must stay at its address.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    created = true;
    closed = false;
    device_logger()->info("Window Created {}", title);
    full_screen = std::make_unique<FullScreenState>();
    full_screen->hwnd = hwnd;
}

Window::~Window() {
    if (hwnd) {
        // Neither WM_CLOSE nor request_close sets closed, so on_close may have run before and has
        // to bear a repeat.
        if (!closed && on_close) on_close();
        // The handles are read while the window can still be asked and freed once it no longer
        // uses them. set_icon puts one icon in both slots, hence the comparison that prevents a
        // double free.
        HICON small_icon = window_icon(hwnd, ICON_SMALL), big_icon = window_icon(hwnd, ICON_BIG);
        DestroyWindow(hwnd);
        if (small_icon) DestroyIcon(small_icon);
        if (big_icon && big_icon != small_icon) DestroyIcon(big_icon);
        // A class can be unregistered only when no window of it is left, so this follows
        // DestroyWindow.
        UnregisterClassA(class_name.c_str(), window_class.hInstance);
        created = false;
        closed = true;
        device_logger()->info("Win Screen Destroyed");
    }
}

void Window::set_resize_callback(std::function<void(const utils::ImgSize&)> callback) { on_resize = std::move(callback); }
void Window::set_close_callback(std::function<void()> callback) { on_close = std::move(callback); }

// Once on_close is cleared too, destroying the window notifies nobody.
void Window::clear_callbacks() {
    on_resize = nullptr;
    on_close = nullptr;
    on_mouse_button = nullptr;
    on_cursor = nullptr;
    on_key = nullptr;
    on_char = nullptr;
    on_scroll = nullptr;
}

void Window::request_close() {
    if (!closed && on_close) on_close();
}

utils::ImgSize Window::client_size() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {static_cast<std::uint64_t>(r.right - r.left), static_cast<std::uint64_t>(r.bottom - r.top)};
}

// Flips between the windowed state and a frameless topmost one. The first branch saves what the
// second restores, and full_screen must not be null.
void Window::toggle(bool maximise) {
    FullScreenState& s = *full_screen;
    if (s.windowed) {
        GetWindowPlacement(hwnd, &s.placement);
        // Zero means not saved yet, so the styles are taken on the first switch, while the
        // placement is taken on each one.
        if (s.saved_style == 0) s.saved_style = GetWindowLongA(hwnd, GWL_STYLE);
        if (s.saved_ex_style == 0) s.saved_ex_style = GetWindowLongA(hwnd, GWL_EXSTYLE);
        // ShowWindow can deliver WM_SIZE before it returns; with the flag already changed, a
        // resize callback that asks is_full_screen gets the new state.
        s.windowed = false;
        SetWindowLongA(hwnd, GWL_STYLE, (s.saved_style & ~(WS_MAXIMIZE | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
        SetWindowLongA(hwnd, GWL_EXSTYLE, (s.saved_ex_style & ~WS_EX_WINDOWEDGE) | WS_EX_TOPMOST);
        ShowWindow(hwnd, maximise ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    } else {
        s.windowed = true;
        SetWindowLongA(hwnd, GWL_STYLE, s.saved_style);
        SetWindowLongA(hwnd, GWL_EXSTYLE, s.saved_ex_style);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        // The placement comes after the styles, so the saved rectangle is applied to a window that
        // has its frame again.
        SetWindowPlacement(hwnd, &s.placement);
    }
}

void Window::set_full_screen(bool on) {
    // The request differs from the current state exactly when on equals windowed: true and true
    // switches, true and false does nothing. After set_borderless(true), set_full_screen(true)
    // therefore changes nothing.
    if (full_screen && on == full_screen->windowed) toggle(true);
}

void Window::set_borderless(bool on) {
    // Shares its state with set_full_screen and differs in showing the window at its normal size,
    // not maximised.
    if (full_screen && on == full_screen->windowed) toggle(false);
}

bool Window::is_full_screen() const { return full_screen && !full_screen->windowed; }

namespace {

[[noreturn]] void icon_failure(const char* logged, const char* raised) {
    device_logger()->error(logged);
    throw std::runtime_error(raised);
}

}  // namespace

// Copies the image into a 32-bit bitmap, joins it with a mask into an icon and gives the window
// that icon for both sizes. CreateIconIndirect copies the bitmaps, so they are deleted whether it
// succeeds or not.
void Window::set_icon(const utils::Image& image) {
    const utils::ImgSize size = image.meta.size;
    // The copy below reads 4 bytes per pixel row by row: anything else would read past the pixels.
    if (!(image.meta.format == utils::pixel::RGBA8)) icon_failure("Icon Image Not RGBA8", "Icon Image Not RGBA8");
    // Capping the sides first keeps the casts to LONG in range. Rows may have padding: a 32 x 32
    // image needs a row_step of at least 128 and, at that step, 4096 bytes.
    if (size.width > 32768 || size.height > 32768 || image.meta.row_step < size.width * 4 ||
        image.data.size() < image.meta.row_step * size.height)
        icon_failure("Icon Image Buffer Too Small", "Icon Image Buffer Too Small");
    const auto width = static_cast<LONG>(size.width), height = static_cast<LONG>(size.height);

    BITMAPINFO info{};
    BITMAPV5HEADER& h = info.bmiHeader;
    h.bV5Size = sizeof(BITMAPV5HEADER);
    h.bV5Width = width;
    h.bV5Height = height;  // bottom-up
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    h.bV5Compression = BI_BITFIELDS;
    // Read as little-endian values, these masks put the bytes in memory as B, G, R, A, the order
    // the copy loop writes.
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;

    void* bits = nullptr;
    HDC dc = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, dc);
    if (!color) icon_failure("Failed to Create Color", "Failed to Create Color");
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (!mask) {
        DeleteObject(color);
        icon_failure("Failed to Create Mask", "Failed to Create Mask");
    }

    // Bottom-up rows: the image's last row comes first; R, G, B, A become B, G, R, A.
    auto* out = static_cast<std::uint8_t*>(bits);
    for (LONG y = 0; y < height; ++y) {
        // With 4 rows of 128 bytes, y = 0 starts at byte 384. The input pointer is set anew for
        // each row to skip padding; the output runs on, since 32-bit rows have none.
        const std::uint8_t* in = image.data.data() + image.meta.row_step * std::uint64_t(height - 1 - y);
        for (LONG x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }

    ICONINFO icon_info{};
    icon_info.fIcon = win32::TRUE;
    icon_info.hbmMask = mask;
    icon_info.hbmColor = color;
    HICON icon = CreateIconIndirect(&icon_info);
    DeleteObject(color);
    DeleteObject(mask);
    if (!icon) icon_failure("Failed to Create Icon due to Error ", "Faile to Create Icon due to Error");
    // WM_SETICON returns the icon it displaces. When one old icon sat in both slots, the first
    // pass leaves it because the big slot still holds it, and the second destroys it.
    for (WPARAM kind : {ICON_SMALL, ICON_BIG}) {
        auto old = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
        // The one icon serves both slots: free the old one once neither slot holds it.
        if (old && old != icon && old != window_icon(hwnd, ICON_SMALL) && old != window_icon(hwnd, ICON_BIG))
            DestroyIcon(old);
    }
}

win32::LRESULT Window::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, message, wparam, lparam);
    return self->handle_message(message, wparam, lparam);
}

win32::LRESULT Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_CLOSE:
        if (!closed && on_close) on_close();
        // Returning here keeps the message from DefWindowProcA, which would destroy the window.
        return 0;
    case WM_SIZE:
        // The low word is the client width and the high word the height; minimising reports 0 x 0,
        // which the callback has to accept.
        if (on_resize) on_resize(utils::ImgSize{LOWORD(static_cast<std::uintptr_t>(lparam)), HIWORD(static_cast<std::uintptr_t>(lparam))});
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const auto [found, code] = translate_virtual_key(resolve_modifier_side(wparam, lparam));
        if (!found || !on_key) break;
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        // Release is tested first because a key-up message carries the previously-down bit as
        // well. A held key gives Press, then Repeat, then Release.
        const input::Key_action action = !down                     ? input::Key_action::Release
                                         : (lparam & KF_REPEAT_BIT) ? input::Key_action::Repeat
                                                                    : input::Key_action::Press;
        on_key(code, action);
        // Keys still go on to DefWindowProcA, which turns system combinations such as Alt+F4 into
        // their commands.
        break;
    }
    case WM_CHAR:
        if (on_char) on_char(static_cast<unsigned>(wparam));
        break;
    case WM_MOUSEMOVE:
        if (on_cursor) on_cursor(double(GET_X_LPARAM(lparam)), double(GET_Y_LPARAM(lparam)));
        break;
    case WM_MOUSEWHEEL:
        // One notch is WHEEL_DELTA, 120, and gives 1.0; a finer wheel sending 30 gives 0.25.
        // Turning towards the user is negative.
        if (on_scroll) on_scroll(0.0, double(float(GET_WHEEL_DELTA_WPARAM(wparam)) / float(WHEEL_DELTA)));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (on_mouse_button)
            on_mouse_button(input::Mouse_Code::LeftButton,
                            message == WM_LBUTTONDOWN ? input::Key_action::Press : input::Key_action::Release);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (on_mouse_button)
            on_mouse_button(input::Mouse_Code::RightButton,
                            message == WM_RBUTTONDOWN ? input::Key_action::Press : input::Key_action::Release);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: device_logger()->info("Middle Mouse Button Not Implemented"); break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Key messages name Shift, Ctrl and Alt without a side. The right Shift key does not set the
// extended bit, so its scan code in bits 16 to 23 is compared; the other two are told apart by
// that bit.
win32::WPARAM resolve_modifier_side(WPARAM vk, LPARAM lparam) {
    const bool extended = (lparam & KF_EXTENDED_BIT) != 0;
    switch (vk) {
    case VK_SHIFT: return ((lparam >> 16) & 0xFF) == SCAN_RSHIFT ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
    }
}

// The numbers are positions in Key_code, so its enumerators must keep this order: letters from 0,
// digits from 26, named keys from 36, function keys from 57. 'C' gives 2, '7' gives 33 and F5
// gives 61. When the flag is false, the key is a filler to ignore.
std::pair<bool, input::Key_code> translate_virtual_key(WPARAM vk) {
    using input::Key_code;
    auto code = [](int v) { return std::pair{true, static_cast<Key_code>(v)}; };
    if (vk >= 'A' && vk <= 'Z') return code(int(vk - 'A'));
    if (vk >= '0' && vk <= '9') return code(26 + int(vk - '0'));
    if (vk >= VK_F1 && vk <= VK_F12) return code(57 + int(vk - VK_F1));
    switch (vk) {
    case VK_UP: return code(36);
    case VK_DOWN: return code(37);
    case VK_LEFT: return code(38);
    case VK_RIGHT: return code(39);
    case VK_SPACE: return code(40);
    case VK_LSHIFT: return code(41);
    case VK_RSHIFT: return code(42);
    case VK_LCONTROL: return code(43);
    case VK_RCONTROL: return code(44);
    case VK_LMENU: return code(45);
    // The plain code arrives only from a caller that skipped resolve_modifier_side, and counts as
    // the right key.
    case VK_RMENU:
    case VK_MENU: return code(46);
    case VK_RETURN: return code(47);
    case VK_BACK: return code(48);
    case VK_TAB: return code(49);
    case VK_INSERT: return code(50);
    case VK_HOME: return code(51);
    case VK_PRIOR: return code(52);
    case VK_DELETE: return code(53);
    case VK_END: return code(54);
    case VK_NEXT: return code(55);
    case VK_ESCAPE: return code(56);
    default: return {false, Key_code::A};
    }
}

namespace {

// A flood of messages (a pointer dragged across the window) must not hold the frame up.
constexpr int max_messages_per_pump = 4096;

}  // namespace

// Never blocks. It returns the last dispatch result, or 0 for an empty queue, and what exceeds the
// limit stays queued for the next call.
int pump_window_messages() {
    // Everything pending: the UI's input feed splits across frames what one frame cannot show.
    int result = 0;
    MSG msg{};
    int handled = 0;
    for (; handled < max_messages_per_pump; ++handled) {
        // The null window handle takes messages for any window of the calling thread, so this has
        // to run on the thread that created them.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) break;
        // Posts WM_CHAR for key presses that produce text; a later turn of the loop picks it up.
        TranslateMessage(&msg);
        result = static_cast<int>(DispatchMessageA(&msg));
    }
    // Input, a resize or an uncovered window: the frame that sees it is drawn.
    if (handled > 0) wake_frame();
    return result;
}

// Widened before multiplying: 5000 ms is 5,000,000,000 ns, more than 32 bits hold.
std::int64_t message_time_ns() { return static_cast<std::int64_t>(GetMessageTime()) * 1'000'000; }

}  // namespace velmar::backend
