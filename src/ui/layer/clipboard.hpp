#pragma once
// The clipboard held open for one operation, and the text get/set the editor's clipboard
// functions are built on.
#include "ui/layer/clipboard_backend.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmar::imgui {

// Error codes handed to the clipboard error handler.
inline constexpr int clipboard_cannot_lock = 0;
inline constexpr int clipboard_image_not_supported = 1;

// The default handler throws std::runtime_error: 0 "Cannot lock clipboard", 1 "Image format is
// not supported". An empty function restores it.
void set_clipboard_error_handler(std::function<void(int)> handler);

class Clipboard {
public:
    // Up to five attempts to open, waiting 20 ms after each failed one; then the error handler
    // with code 0.
    explicit Clipboard(IClipboardBackend& backend);
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    bool is_open() const { return opened_; }
    bool has_text();
    // Bytes of the UTF-8 text with its terminating zero; 0 without text.
    std::size_t text_length();
    // Fails when `size` cannot hold the text and its terminator.
    bool read_text(char* buffer, std::size_t size);
    bool clear();
    // Nothing is written for an empty text (false).
    bool write_text(std::string_view text);

private:
    IClipboardBackend& backend_;
    bool opened_ = false;
};

// True with `out` set when the clipboard holds text; false when it holds none.
bool get_clipboard_text(IClipboardBackend& backend, std::string& out);
// Empties the clipboard, then writes the text; the write's result.
bool set_clipboard_text(IClipboardBackend& backend, std::string_view text);

}  // namespace velmar::imgui
