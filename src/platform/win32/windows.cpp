/*
 * Implements window classes and windows over SDL with two tables, one of classes by name and one
 * of window records by SDL_Window pointer. A class must be registered before a window can be
 * created from it; creation copies the class's procedure into the record, and later calls look the
 * record up by handle and fail quietly when there is none. SDL holds the real position, size and
 * title, while the record adds what SDL does not track, such as styles, icons and the normal
 * rectangle. Sent messages run the procedure at once, so it can re-enter these functions.
 */
#include "platform/win32/windows.hpp"

#include "platform/win32/registry.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace velmar::win32 {
namespace detail {
namespace {

struct ClassRecord {
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    // Live windows of this class; UnregisterClassA refuses while it is above 0.
    int windows = 0;
};

// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, ClassRecord, std::less<>>& classes() {
    static std::map<std::string, ClassRecord, std::less<>> all;
    return all;
}

// Each record sits behind its own pointer, so a WindowRecord* stays valid when the table grows,
// for example when a procedure creates another window.
std::unordered_map<SDL_Window*, std::unique_ptr<WindowRecord>>& windows() {
    static std::unordered_map<SDL_Window*, std::unique_ptr<WindowRecord>> all;
    return all;
}

}  // namespace

// The handle serves only as a lookup key and is not dereferenced, so a destroyed or foreign one
// gives null.
WindowRecord* find_window(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = windows().find(static_cast<SDL_Window*>(hwnd));
    return it == windows().end() ? nullptr : it->second.get();
}

// SDL may know windows that have no record, such as the hidden one init_video creates; those give
// null too.
WindowRecord* find_window_by_id(std::uint32_t id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    return w ? find_window(w) : nullptr;
}

}  // namespace detail

using detail::find_window;
using detail::WindowRecord;

namespace {

RECT current_rect(SDL_Window* w) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    return RECT{x, y, x + width, y + height};
}

// Either sign is enough: SDL's flag covers framed windows, and WS_MAXIMIZE covers frameless ones
// that were merely resized to fill the monitor.
bool maximized(const WindowRecord& r) {
    return (SDL_GetWindowFlags(r.sdl) & SDL_WINDOW_MAXIMIZED) != 0 || (r.style & WS_MAXIMIZE) != 0;
}

void apply_style(WindowRecord& r) {
    SDL_SetWindowBordered(r.sdl, (r.style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(r.sdl, (r.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(r.sdl, (r.ex_style & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

// An empty or inverted rectangle still gives a window of at least 1 by 1.
void place(WindowRecord& r, const RECT& rect) {
    SDL_SetWindowPosition(r.sdl, rect.left, rect.top);
    SDL_SetWindowSize(r.sdl, std::max<LONG>(rect.right - rect.left, 1), std::max<LONG>(rect.bottom - rect.top, 1));
}

// Calls the procedure directly instead of posting, so it has handled the new size before
// ShowWindow returns. A minimised window reports 0 by 0.
void send_size(WindowRecord& r, WPARAM kind) {
    int w = 0, h = 0;
    if (kind != SIZE_MINIMIZED) SDL_GetWindowSize(r.sdl, &w, &h);
    r.proc(r.sdl, WM_SIZE, kind, MAKELPARAM(w, h));
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || !init_video()) return 0;
    // try_emplace leaves an existing entry alone, so registering a name twice fails and the first
    // procedure stays.
    auto [it, added] = detail::classes().try_emplace(wc->lpszClassName);
    if (!added) return 0;
    it->second.proc = wc->lpfnWndProc;
    it->second.instance = wc->hInstance;
    // The atom only signals success by being nonzero; windows find their class by name.
    static ATOM next = 0xC000;
    return next++;
}

BOOL UnregisterClassA(const char* name, HINSTANCE) {
    if (!name) return FALSE;
    auto it = detail::classes().find(std::string_view(name));
    if (it == detail::classes().end() || it->second.windows > 0) return FALSE;
    detail::classes().erase(it);
    return TRUE;
}

// Leaves the rectangle unchanged: SDL takes a window's size as that of its client area, so there
// is no frame to add.
BOOL AdjustWindowRect(RECT* rect, LONG, BOOL) { return rect ? TRUE : FALSE; }

HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, LONG style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
    if (!class_name || !init_video()) return nullptr;
    auto cls = detail::classes().find(std::string_view(class_name));
    if (cls == detail::classes().end()) return nullptr;
    // Defaults are filled in first, since CW_USEDEFAULT is negative and would fail the size check
    // below.
    if (width == CW_USEDEFAULT) width = 640;
    if (height == CW_USEDEFAULT) height = 480;
    if (width <= 0 || height <= 0) return nullptr;
    // Every window is made for OpenGL, so that the GPU layer can present into it.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!(style & WS_VISIBLE)) flags |= SDL_WINDOW_HIDDEN;
    if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (ex_style & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int px = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : x;
    const int py = y == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : y;
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", px, py, width, height, flags);
    if (!sdl) return nullptr;
    auto record = std::make_unique<WindowRecord>();
    record->sdl = sdl;
    record->class_name = class_name;
    record->proc = cls->second.proc;
    record->style = style;
    record->ex_style = static_cast<LONG>(ex_style);
    // Read back from SDL, because a default position is known only once the window exists.
    record->normal = current_rect(sdl);
    ++cls->second.windows;
    // The procedure has received no message up to here, so a caller can attach its user data
    // before the first one arrives.
    detail::windows().emplace(sdl, std::move(record));
    return sdl;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return FALSE;
    // Sent while the record and the SDL window still exist, so the procedure can still use the
    // handle for queries and user data.
    r->proc(hwnd, WM_DESTROY, 0, 0);
    // The procedure may not destroy the window again: look it up anew.
    auto it = detail::windows().find(static_cast<SDL_Window*>(hwnd));
    // A missing entry means the procedure destroyed the window itself, which counts as success.
    if (it == detail::windows().end()) return TRUE;
    // The record is taken out of the table first but kept alive here, because its class name and
    // SDL window are still needed below.
    auto record = std::move(it->second);
    detail::windows().erase(it);
    if (auto cls = detail::classes().find(record->class_name); cls != detail::classes().end()) --cls->second.windows;
    SDL_DestroyWindow(record->sdl);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find_window(hwnd) ? TRUE : FALSE; }

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return 0;
    switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETICON: {
        // A reference into the record, so the old icon must be read before the new one is stored.
        // The layer does not destroy the replaced icon; its handle goes back to the sender.
        HICON& slot = wparam == ICON_BIG ? r->icon_big : r->icon_small;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lparam);
        // SDL shows one icon per window and the big one wins: a small icon is applied only while
        // no big one is set.
        if (wparam == ICON_BIG || !r->icon_big) detail::apply_icon(*r, slot);
        return reinterpret_cast<LRESULT>(old);
    }
    default: return 0;
    }
}

// Bypasses the message queue and returns the procedure's own result, or 0 for an unknown window.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowRecord* r = find_window(hwnd);
    return r ? r->proc(hwnd, message, wparam, lparam) : 0;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(hwnd, message, wparam, lparam);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return 0;
    switch (index) {
    case GWLP_USERDATA: return r->user_data;
    case GWL_STYLE: {
        LONG s = r->style;
        // Visibility and the minimised state are added at read time, since they can change without
        // a style write.
        if (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_SHOWN) s |= WS_VISIBLE;
        if (r->minimized) s |= WS_MINIMIZE;
        // Widening through unsigned keeps WS_POPUP as 0x80000000 instead of extending its sign
        // into the upper half.
        return static_cast<LONG_PTR>(static_cast<std::uint32_t>(s));
    }
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<std::uint32_t>(r->ex_style));
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return 0;
    const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWLP_USERDATA: r->user_data = value; break;
    case GWL_STYLE:
        // The two bits the getter adds are dropped, so writing back a style just read does not
        // freeze them. WS_MAXIMIZE is kept as given: leaving it out also clears the layer's
        // maximised flag.
        r->style = static_cast<LONG>(value) & ~(WS_VISIBLE | WS_MINIMIZE);
        apply_style(*r);
        break;
    case GWL_EXSTYLE:
        r->ex_style = static_cast<LONG>(value);
        apply_style(*r);
        break;
    default: return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<std::uint32_t>(value))));
}

BOOL ShowWindow(HWND hwnd, int command) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return FALSE;
    // Read before the command runs, since the result is the earlier visibility and not success.
    const BOOL was_visible = (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE: SDL_HideWindow(r->sdl); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (!r->minimized) {
            // Saved only when leaving the normal state; otherwise the maximised rectangle would
            // replace the one to return to.
            if (!maximized(*r)) r->normal = current_rect(r->sdl);
            // Set before SDL and the procedure are called: IsIconic already answers correctly
            // inside the procedure, and the translator skips SDL's own minimise event, so WM_SIZE
            // comes once.
            r->minimized = true;
            SDL_MinimizeWindow(r->sdl);
            send_size(*r, SIZE_MINIMIZED);
        }
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(r->sdl);
        if (r->minimized) r->minimized = false;
        if (!maximized(*r)) r->normal = current_rect(r->sdl);
        if (!(r->style & WS_CAPTION)) {
            // A frameless window maximises over its whole monitor.
            SDL_Rect bounds;
            // SDL gives a negative index on failure, which becomes display 0.
            const int display = std::max(SDL_GetWindowDisplayIndex(r->sdl), 0);
            if (SDL_GetDisplayBounds(display, &bounds) == 0)
                place(*r, RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
        } else {
            SDL_MaximizeWindow(r->sdl);
        }
        // Must follow the maximized() test above, which would otherwise be true and skip saving
        // the normal rectangle.
        r->style |= WS_MAXIMIZE;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: {
        SDL_ShowWindow(r->sdl);
        const bool was_min = r->minimized;
        r->minimized = false;
        if (was_min || maximized(*r)) {
            if (SDL_GetWindowFlags(r->sdl) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(r->sdl);
            // SDL's restore does not undo the manual stretching of a frameless window, so the
            // saved rectangle is put back before the flag is cleared.
            if (r->style & WS_MAXIMIZE) place(*r, r->normal);
            r->style &= ~WS_MAXIMIZE;
        }
        // Comes last, so the procedure sees the restored size and state.
        if (was_min) send_size(*r, SIZE_RESTORED);
        break;
    }
    default: SDL_ShowWindow(r->sdl); break;
    }
    return was_visible;
}

BOOL IsIconic(HWND hwnd) {
    WindowRecord* r = find_window(hwnd);
    return r && r->minimized ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRecord* r = find_window(hwnd);
    return r && (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* r = find_window(hwnd);
    if (!r || !rect) return FALSE;
    int w = 0, h = 0;
    // A minimised window has an empty client area, whatever size SDL still holds for it.
    if (!r->minimized && !(SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_MINIMIZED)) SDL_GetWindowSize(r->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* r = find_window(hwnd);
    if (!r || !rect) return FALSE;
    *rect = current_rect(r->sdl);
    return TRUE;
}

// The stacking argument is ignored, and only the move, size and show flags are looked at.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return FALSE;
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(r->sdl, x, y);
    if (!(flags & SWP_NOSIZE)) SDL_SetWindowSize(r->sdl, std::max(width, 1), std::max(height, 1));
    if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(r->sdl);
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
    WindowRecord* r = find_window(hwnd);
    if (!r || !p) return FALSE;
    p->flags = 0;
    p->showCmd = r->minimized ? SW_SHOWMINIMIZED : maximized(*r) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    p->ptMinPosition = POINT{-1, -1};
    p->ptMaxPosition = POINT{-1, -1};
    // The saved rectangle counts only while minimised or maximised; moving a normal window does
    // not update it, so that case asks SDL.
    p->rcNormalPosition = (r->minimized || maximized(*r)) ? r->normal : current_rect(r->sdl);
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
    WindowRecord* r = find_window(hwnd);
    if (!r || !p) return FALSE;
    if (p->rcNormalPosition.right <= p->rcNormalPosition.left) {
        // A zeroed placement (never saved) changes nothing but the show state.
        if (p->showCmd) ShowWindow(hwnd, static_cast<int>(p->showCmd));
        return TRUE;
    }
    r->normal = p->rcNormalPosition;
    if (p->showCmd == SW_SHOWMAXIMIZED || p->showCmd == SW_SHOWMINIMIZED) {
        ShowWindow(hwnd, static_cast<int>(p->showCmd));
    } else {
        // ShowWindow restores the old rectangle only when it ends a maximised state, so place
        // follows to move a window that was already normal.
        ShowWindow(hwnd, SW_SHOWNORMAL);
        place(*r, r->normal);
    }
    return TRUE;
}

int GetWindowTextA(HWND hwnd, char* text, int capacity) {
    WindowRecord* r = find_window(hwnd);
    if (!r || !text || capacity <= 0) return 0;
    const char* title = SDL_GetWindowTitle(r->sdl);
    // Leaves room for the null: with capacity 5, "Settings" becomes "Sett" and the result is 4.
    const int n = static_cast<int>(std::min<std::size_t>(std::strlen(title), std::size_t(capacity - 1)));
    std::memcpy(text, title, std::size_t(n));
    text[n] = '\0';
    return n;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return FALSE;
    SDL_SetWindowTitle(r->sdl, text ? text : "");
    return TRUE;
}

// Returns the handle WM_SETICON stored, or null if that slot was never set; the icon is not
// copied.
HICON window_icon(HWND hwnd, WPARAM kind) {
    WindowRecord* r = find_window(hwnd);
    if (!r) return nullptr;
    return kind == ICON_BIG ? r->icon_big : r->icon_small;
}

}  // namespace velmar::win32
