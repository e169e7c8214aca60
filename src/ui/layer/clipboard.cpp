/*
 * Holds the clipboard open for one object's lifetime and builds whole-text get and set on that.
 * Construction either opens the backend or reports to a shared, replaceable handler. If that
 * handler returns instead of throwing, the object still exists, but its operations see the
 * unopened state and fail without calling the backend.
 */
#include "ui/layer/clipboard.hpp"

#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmar::imgui {

namespace {

void default_handler(int code) {
    throw std::runtime_error(code == clipboard_cannot_lock ? "Cannot lock clipboard" : "Image format is not supported");
}

std::mutex handler_mutex;
std::function<void(int)> error_handler = default_handler;

void report(int code) {
    // The handler is copied under the lock and called after its release, so it may throw or
    // install another handler without locking the mutex twice.
    std::function<void(int)> handler;
    {
        std::lock_guard lock(handler_mutex);
        handler = error_handler;
    }
    handler(code);
}

}  // namespace

void set_clipboard_error_handler(std::function<void(int)> handler) {
    std::lock_guard lock(handler_mutex);
    error_handler = handler ? std::move(handler) : default_handler;
}

Clipboard::Clipboard(IClipboardBackend& backend) : backend_(backend) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (backend_.open()) {
            opened_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // When the handler throws here, the constructor fails and the destructor never runs; no close
    // is owed, since no open succeeded.
    report(clipboard_cannot_lock);
}

Clipboard::~Clipboard() {
    if (opened_) backend_.close();
}

bool Clipboard::has_text() { return opened_ && backend_.has_text(); }

std::size_t Clipboard::text_length() {
    if (!opened_) return 0;
    const auto text = backend_.text();
    // The text "abc" gives 4 and an empty text gives 1, so 0 is left to mean that there is no
    // text.
    return text ? text->size() + 1 : 0;
}

bool Clipboard::read_text(char* buffer, std::size_t size) {
    if (!opened_) return false;
    const auto text = backend_.text();
    if (!text || size < text->size() + 1) return false;
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    return true;
}

bool Clipboard::clear() { return opened_ && backend_.empty(); }

bool Clipboard::write_text(std::string_view text) {
    if (!opened_ || text.empty()) return false;
    return backend_.write_text(text);
}

bool get_clipboard_text(IClipboardBackend& backend, std::string& out) {
    out.clear();
    Clipboard clipboard(backend);
    if (!clipboard.has_text()) return false;
    const std::size_t length = clipboard.text_length();
    if (length != 0) {
        std::vector<char> buffer(length, '\0');
        if (clipboard.read_text(buffer.data(), buffer.size())) out.assign(buffer.data());
    }
    return true;
}

bool set_clipboard_text(IClipboardBackend& backend, std::string_view text) {
    Clipboard clipboard(backend);
    // Clearing comes first and its result is ignored, so an empty text can leave the clipboard
    // emptied and still return false.
    clipboard.clear();
    return clipboard.write_text(text);
}

}  // namespace velmar::imgui
