#pragma once
// The parse events of JSON values kept in one flat buffer, so that values checked in one pass can
// be built later, one at a time, without lexing their text again.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmar::workspace {

class JsonEvents {
public:
    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    bool empty() const { return bytes_.empty(); }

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
        const std::string& take_text();

        const JsonEvents& events_;
        std::size_t at_ = 0;
        std::vector<nlohmann::json*> open_;
        nlohmann::json* slot_ = nullptr;
        std::string text_;
    };

private:
    enum class Kind : std::uint8_t {
        Null, True, False, Integer, Unsigned, Float, String, Key, ObjectStart, ObjectEnd, ArrayStart, ArrayEnd
    };

    bool put(Kind kind) {
        bytes_.push_back(static_cast<std::uint8_t>(kind));
        return true;
    }
    template <class T>
    bool put(Kind kind, T number) {
        put(kind);
        append(&number, sizeof number);
        return true;
    }
    bool put_text(Kind kind, const std::string& text) {
        put(kind, static_cast<std::uint64_t>(text.size()));
        append(text.data(), text.size());
        return true;
    }
    void append(const void* data, std::size_t size) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace velmar::workspace
