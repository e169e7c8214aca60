#pragma once
// A fixed, zero-filled text buffer that Dear ImGui's text inputs edit in place.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmar::ui::im {

// The longest prefix of `text` of at most `limit` bytes that ends on a code-point boundary, so a
// cut never leaves half a UTF-8 sequence behind.
inline std::size_t utf8_prefix_length(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t end = limit;
    // Step back over continuation bytes to the start of the sequence the limit falls into.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

template <std::size_t N>
class InputTextBuf {
    static_assert(N > 0);

public:
    InputTextBuf() { buffer_.fill('\0'); }
    explicit InputTextBuf(std::string_view text) : InputTextBuf() { set(text); }

    // Clears the whole buffer, then copies at most N - 1 bytes, cut on a code-point boundary.
    void set(std::string_view text) {
        buffer_.fill('\0');
        text.substr(0, utf8_prefix_length(text, N - 1)).copy(buffer_.data(), N - 1);
    }
    InputTextBuf& operator=(std::string_view text) {
        set(text);
        return *this;
    }

    // The text up to the first zero byte.
    std::string str() const { return std::string(view()); }
    std::string_view view() const { return std::string_view(buffer_.data()); }

    char* data() { return buffer_.data(); }
    const char* data() const { return buffer_.data(); }
    static constexpr std::size_t size() { return N; }

private:
    std::array<char, N> buffer_;
};

}  // namespace velmar::ui::im
