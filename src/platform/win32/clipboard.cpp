#include "platform/win32/clipboard.hpp"

#include "platform/win32/windows.hpp"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmar::win32 {

struct GlobalBlock {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
};

namespace {

std::mutex clipboard_mutex;
std::thread::id opener;
bool is_open = false;
// Blocks handed out by GetClipboardData: the clipboard owns them until it is closed.
std::vector<HGLOBAL> handed_out;

bool held_by_caller() { return is_open && opener == std::this_thread::get_id(); }

// A malformed sequence gives U+FFFD and decoding goes on after its first byte.
std::u16string utf8_to_utf16(const std::string& s) {
    std::u16string out;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = byte(i);
        const std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        std::uint32_t cp = extra == 0 ? c : extra == 9 ? 0 : c & (0x3Fu >> extra);
        bool ok = extra != 9 && i + extra < s.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (!ok) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16_to_utf8(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        std::uint32_t cp = *s;
        if (cp >= 0xD800 && cp < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[1] - 0xDC00);
            ++s;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string clipboard_text() {
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    auto* b = new GlobalBlock;
    b->bytes.assign(bytes, 0);
    return b;
}

void* GlobalLock(HGLOBAL block) {
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    delete block;
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->bytes.size() : 0; }

BOOL OpenClipboard(HWND) {
    if (!init_video()) return FALSE;
    std::lock_guard lock(clipboard_mutex);
    if (is_open && opener != std::this_thread::get_id()) return FALSE;
    is_open = true;
    opener = std::this_thread::get_id();
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard lock(clipboard_mutex);
    if (!held_by_caller()) return FALSE;
    for (HGLOBAL b : handed_out) delete b;
    handed_out.clear();
    is_open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard lock(clipboard_mutex);
    if (!held_by_caller()) return FALSE;
    SDL_SetClipboardText("");
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT && format != CF_OEMTEXT && format != CF_UNICODETEXT) return FALSE;
    if (!init_video()) return FALSE;
    return SDL_HasClipboardText() ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format) {
    std::lock_guard lock(clipboard_mutex);
    if (!held_by_caller() || !SDL_HasClipboardText()) return nullptr;
    const std::string text = clipboard_text();
    HGLOBAL block = nullptr;
    if (format == CF_UNICODETEXT) {
        const std::u16string wide = utf8_to_utf16(text);
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (wide.size() + 1) * sizeof(char16_t));
        std::memcpy(block->bytes.data(), wide.data(), wide.size() * sizeof(char16_t));
    } else if (format == CF_TEXT || format == CF_OEMTEXT) {
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
        std::memcpy(block->bytes.data(), text.data(), text.size());
    } else {
        return nullptr;
    }
    handed_out.push_back(block);
    return block;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    std::lock_guard lock(clipboard_mutex);
    auto* block = static_cast<HGLOBAL>(data);
    if (!held_by_caller() || !block) return nullptr;
    std::string text;
    if (format == CF_UNICODETEXT) {
        // Up to the first zero unit, within the block.
        std::u16string wide(block->bytes.size() / 2, u'\0');
        std::memcpy(wide.data(), block->bytes.data(), wide.size() * 2);
        wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
        text = utf16_to_utf8(wide.c_str());
    } else if (format == CF_TEXT) {
        text.assign(reinterpret_cast<const char*>(block->bytes.data()),
                    strnlen(reinterpret_cast<const char*>(block->bytes.data()), block->bytes.size()));
    } else {
        return nullptr;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) return nullptr;
    delete block;
    return data;
}

}  // namespace velmar::win32
