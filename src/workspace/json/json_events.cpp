/*
 * Grows the event buffer and replays its events into JSON values. An event is a kind byte,
 * followed by the raw number, or for strings and keys by an 8-byte length and the characters. The
 * reader moves one position through these bytes and keeps a stack of open containers that tells
 * where each value goes.
 */
#include "workspace/json/json_events.hpp"


namespace velmar::workspace {

void JsonEvents::regrow(std::size_t capacity) {
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    // An empty buffer may still have a null data_, which memcpy must not be given.
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

template <class T>
T JsonEvents::Reader::take() {
    T number;
    std::memcpy(&number, events_.data_.get() + at_, sizeof number);
    at_ += sizeof number;
    return number;
}

// The view points into the event buffer and lasts only until that is regrown.
std::string_view JsonEvents::Reader::take_text() {
    const auto size = static_cast<std::size_t>(take<std::uint64_t>());
    const std::string_view text(reinterpret_cast<const char*>(events_.data_.get() + at_), size);
    at_ += size;
    return text;
}

// Where a value goes: the whole value, the end of the open array, or the open object's last key,
// which a later equal key overwrites as the library's parser does.
nlohmann::json* JsonEvents::Reader::place(nlohmann::json&& made, nlohmann::json& value) {
    if (open_.empty()) {
        value = std::move(made);
        return &value;
    }
    auto& parent = *open_.back();
    if (parent.is_array()) {
        // A push may move the array's elements, but no child is open at that moment, so open_
        // holds no pointer to them.
        parent.push_back(std::move(made));
        return &parent.back();
    }
    *slot_ = std::move(made);
    return slot_;
}

bool JsonEvents::Reader::next(nlohmann::json& value) {
    using nlohmann::json;
    const auto* bytes = events_.data_.get();
    if (at_ >= events_.size_) return false;
    value = nullptr;
    open_.clear();
    // A plain value ends after one event; [1,2] takes four, the last of which empties the stack.
    do {
        const auto kind = static_cast<Kind>(bytes[at_++]);
        switch (kind) {
        case Kind::Null: place(nullptr, value); break;
        case Kind::True: place(true, value); break;
        case Kind::False: place(false, value); break;
        case Kind::Integer: place(take<json::number_integer_t>(), value); break;
        case Kind::Unsigned: place(take<json::number_unsigned_t>(), value); break;
        case Kind::Float: place(take<json::number_float_t>(), value); break;
        case Kind::String: place(take_text(), value); break;
        case Kind::Key: slot_ = &(*open_.back())[take_text()]; break;
        case Kind::ObjectStart: open_.push_back(place(json::object(), value)); break;
        case Kind::ArrayStart: open_.push_back(place(json::array(), value)); break;
        case Kind::ObjectEnd:
        case Kind::ArrayEnd: open_.pop_back(); break;
        }
    } while (!open_.empty());
    return true;
}

}  // namespace velmar::workspace
