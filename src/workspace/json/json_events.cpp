#include "workspace/json/json_events.hpp"

#include <cstring>

namespace velmar::workspace {

template <class T>
T JsonEvents::Reader::take() {
    T number;
    std::memcpy(&number, events_.bytes_.data() + at_, sizeof number);
    at_ += sizeof number;
    return number;
}

const std::string& JsonEvents::Reader::take_text() {
    const auto size = static_cast<std::size_t>(take<std::uint64_t>());
    text_.assign(reinterpret_cast<const char*>(events_.bytes_.data() + at_), size);
    at_ += size;
    return text_;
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
        parent.push_back(std::move(made));
        return &parent.back();
    }
    *slot_ = std::move(made);
    return slot_;
}

bool JsonEvents::Reader::next(nlohmann::json& value) {
    using nlohmann::json;
    const auto& bytes = events_.bytes_;
    if (at_ >= bytes.size()) return false;
    value = nullptr;
    open_.clear();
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
