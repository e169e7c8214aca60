#pragma once
// The parse events of JSON values kept in one flat buffer, so that values checked in one pass can
// be built later, one at a time, without lexing their text again.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::workspace {

class JsonEvents {
public:
    void reserve(std::size_t bytes) {
        if (bytes > capacity_) regrow(bytes);
    }

    // A SAX handler for nlohmann::json::sax_parse: each value's events are kept in order.
    bool null() { return put(Kind::Null); }
    bool boolean(bool value) { return put(value ? Kind::True : Kind::False); }
    bool number_integer(nlohmann::json::number_integer_t value) { return put(Kind::Integer, value); }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) { return put(Kind::Unsigned, value); }
    bool number_float(nlohmann::json::number_float_t value, const std::string&) { return put(Kind::Float, value); }
    bool string(std::string& value) { return put_text(Kind::String, value); }
    // JSON text holds no binary values.
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool key(std::string& name) { return put_text(Kind::Key, name); }
    bool start_object(std::size_t) { return put(Kind::ObjectStart); }
    bool end_object() { return put(Kind::ObjectEnd); }
    bool start_array(std::size_t) { return put(Kind::ArrayStart); }
    bool end_array() { return put(Kind::ArrayEnd); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

    // Builds the values in the order their events came, each as nlohmann::json::parse builds it
    // from its text.
    class Reader {
    public:
        explicit Reader(const JsonEvents& events) : events_(events) {}
        // The next value into `value`, replacing what it held; false when none is left.
        bool next(nlohmann::json& value);

    private:
        nlohmann::json* place(nlohmann::json&& made, nlohmann::json& value);
        template <class T>
        T take();
        std::string_view take_text();

        const JsonEvents& events_;
        std::size_t at_ = 0;
        std::vector<nlohmann::json*> open_;
        nlohmann::json* slot_ = nullptr;
    };

private:
    enum class Kind : std::uint8_t {
        Null, True, False, Integer, Unsigned, Float, String, Key, ObjectStart, ObjectEnd, ArrayStart, ArrayEnd
    };

    bool put(Kind kind) {
        *grow(1) = static_cast<std::uint8_t>(kind);
        return true;
    }
    template <class T>
    bool put(Kind kind, T number) {
        auto* at = grow(1 + sizeof number);
        *at = static_cast<std::uint8_t>(kind);
        std::memcpy(at + 1, &number, sizeof number);
        return true;
    }
    bool put_text(Kind kind, const std::string& text) {
        const std::uint64_t size = text.size();
        auto* at = grow(1 + sizeof size + text.size());
        *at = static_cast<std::uint8_t>(kind);
        std::memcpy(at + 1, &size, sizeof size);
        std::memcpy(at + 1 + sizeof size, text.data(), text.size());
        return true;
    }
    // Room for `bytes` more; the buffer is not zero-filled, every byte is written once.
    std::uint8_t* grow(std::size_t bytes) {
        if (size_ + bytes > capacity_) regrow(std::max(size_ + bytes, 2 * capacity_));
        auto* at = data_.get() + size_;
        size_ += bytes;
        return at;
    }
    void regrow(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace velmar::workspace
