/*
 * Implements one clipboard interface twice: over the window layer's global memory blocks, and over
 * an optional string guarded by a mutex. The system version copies text out of a locked block, or
 * into a new block that it hands over. The in-memory version tracks whether it is open, and
 * refuses to read, empty or write through the interface until an open has succeeded.
 */
#include "ui/layer/clipboard_backend.hpp"

#include "platform/win32/clipboard.hpp"

#include <cstring>

namespace velmar::imgui {

namespace {

// The window layer serves CF_TEXT as UTF-8, the clipboard's own encoding here, so the text goes
// in and out unconverted.
class SystemClipboard final : public IClipboardBackend {
public:
    bool open() override { return win32::OpenClipboard(nullptr) != 0; }
    void close() override { win32::CloseClipboard(); }
    bool has_text() override {
        return win32::IsClipboardFormatAvailable(win32::CF_UNICODETEXT) ||
               win32::IsClipboardFormatAvailable(win32::CF_TEXT) ||
               win32::IsClipboardFormatAvailable(win32::CF_OEMTEXT);
    }
    std::optional<std::string> text() override {
        auto* block = static_cast<win32::HGLOBAL>(win32::GetClipboardData(win32::CF_TEXT));
        if (!block) return std::nullopt;
        const auto* bytes = static_cast<const char*>(win32::GlobalLock(block));
        // The block's size bounds the search for the terminator, because a block can be larger
        // than its text or carry no zero at all. The copy must be made before the unlock.
        std::string out(bytes, strnlen(bytes, win32::GlobalSize(block)));
        win32::GlobalUnlock(block);
        return out;
    }
    bool empty() override { return win32::EmptyClipboard() != 0; }
    bool write_text(std::string_view text) override {
        // One byte more than the text, zeroed on allocation, supplies the terminator that the copy
        // below leaves out: "abc" takes 4 bytes.
        win32::HGLOBAL block = win32::GlobalAlloc(win32::GMEM_MOVEABLE | win32::GMEM_ZEROINIT, text.size() + 1);
        if (!block) return false;
        std::memcpy(win32::GlobalLock(block), text.data(), text.size());
        win32::GlobalUnlock(block);
        // Once this succeeds the system owns the block, so it is freed here only on failure.
        if (!win32::SetClipboardData(win32::CF_TEXT, block)) {
            win32::GlobalFree(block);
            return false;
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<IClipboardBackend> make_system_clipboard() { return std::make_shared<SystemClipboard>(); }

bool MemoryClipboard::open() {
    std::lock_guard lock(mutex_);
    // Counted before the test, so refused attempts count too: constructing a Clipboard while this
    // is held adds five.
    ++opens_;
    if (held_ || is_open_) return false;
    is_open_ = true;
    return true;
}

void MemoryClipboard::close() {
    std::lock_guard lock(mutex_);
    is_open_ = false;
}

bool MemoryClipboard::has_text() {
    std::lock_guard lock(mutex_);
    return text_.has_value();
}

std::optional<std::string> MemoryClipboard::text() {
    std::lock_guard lock(mutex_);
    // No value can mean either not open or no text; has_text answers without an open.
    return is_open_ ? text_ : std::nullopt;
}

bool MemoryClipboard::empty() {
    std::lock_guard lock(mutex_);
    if (!is_open_) return false;
    text_.reset();
    non_text_ = false;
    return true;
}

bool MemoryClipboard::write_text(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!is_open_) return false;
    text_ = std::string(text);
    non_text_ = false;
    return true;
}

// Affects later opens only: a clipboard already open stays open and usable until it is closed.
void MemoryClipboard::hold(bool locked) {
    std::lock_guard lock(mutex_);
    held_ = locked;
}

void MemoryClipboard::put_non_text() {
    std::lock_guard lock(mutex_);
    text_.reset();
    non_text_ = true;
}

// Sets the content without an open, even while held, as if another program had put it there.
void MemoryClipboard::put_text(std::string_view text) {
    std::lock_guard lock(mutex_);
    text_ = std::string(text);
    non_text_ = false;
}

std::optional<std::string> MemoryClipboard::content() const {
    std::lock_guard lock(mutex_);
    return text_;
}

int MemoryClipboard::opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

}  // namespace velmar::imgui
