/*
 * Reads the object table straight from JSON parse events into records, without building a
 * document. The handler follows its nesting depth and the last key, and returns false at the first
 * event outside the expected form, which stops the parser. The caller then gets no records and can
 * parse the text as a full document instead. Component and parent indices are not compared with
 * any count here.
 */
#include "workspace/objects/obj_store.hpp"

#include <utility>

namespace velmar::vosk {

namespace {

// Reads {"objs": [{"name": text, "parent": n, "components": [n, ...]}, ...]} with whole unsigned
// numbers and each key at most once, straight into records. Anything else stops it, to be read as
// a document with that document's errors.
class PlainObjsShape {
public:
    explicit PlainObjsShape(std::vector<ObjectRecord>& records) : records_(records) {}

    bool null() { return false; }
    bool boolean(bool) { return false; }
    bool number_integer(nlohmann::json::number_integer_t) { return false; }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) {
        // Wrapped to 32 bits as the document's reader does.
        const auto index = static_cast<std::uint32_t>(value);
        // Depth 4 is reached only inside a "components" array, so no key test is needed there; at
        // depth 3 the number must belong to "parent".
        if (depth_ == 4) indices_.push_back(index);
        else if (depth_ == 3 && key_ == Key::Parent) records_.back().parent = index;
        else return false;
        return true;
    }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return false; }
    bool string(std::string& value) {
        if (depth_ != 3 || key_ != Key::Name) return false;
        records_.back().name = std::move(value);
        return true;
    }
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool start_object(std::size_t) {
        if (depth_ == 2) {
            records_.emplace_back();
            // The key marks belong to one record, so each new record starts with none.
            seen_ = 0;
        } else if (depth_ != 0) {
            return false;
        }
        ++depth_;
        return true;
    }
    // Closing a record brings the depth back to 2, and a record without "name" then stops the
    // parse. {"parent": 0} is such a case; object_records raises the missing-key error for it.
    bool end_object() { return --depth_ != 2 || (seen_ & bit(Key::Name)) != 0; }
    bool start_array(std::size_t) {
        if (!(depth_ == 1 && key_ == Key::Objs) && !(depth_ == 3 && key_ == Key::Components)) return false;
        ++depth_;
        return true;
    }
    // A record's indices are gathered first, so its list is allocated once at its size.
    bool end_array() {
        // Depth 3 after the decrement means a "components" array has closed; the end of the "objs"
        // array gives 1 and leaves the records alone.
        if (--depth_ == 3) {
            records_.back().components.assign(indices_.begin(), indices_.end());
            indices_.clear();
        }
        return true;
    }
    bool key(std::string& name) {
        if (depth_ == 1) {
            key_ = Key::Objs;
            // The exchange returns the old flag, so the first "objs" passes while a second one, or
            // any other top-level key, stops the parse.
            return name == "objs" && !std::exchange(objs_seen_, true);
        }
        if (name == "name") key_ = Key::Name;
        else if (name == "parent") key_ = Key::Parent;
        else if (name == "components") key_ = Key::Components;
        else return false;
        if ((seen_ & bit(key_)) != 0) return false;
        seen_ |= bit(key_);
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        // Throwing keeps text that is not JSON apart from valid JSON of another form, which
        // returns false. The template parameter keeps the exception's own type.
        throw error;
    }

    // Tells {} apart, which parses without a complaint but has no "objs".
    bool held_records() const { return objs_seen_; }

private:
    enum class Key : unsigned { Objs, Name, Parent, Components };
    // Gives each key its own bit in seen_: Name has the value 1 and so the mask 2, Parent 4,
    // Components 8.
    static unsigned bit(Key key) { return 1U << static_cast<unsigned>(key); }

    std::vector<ObjectRecord>& records_;
    std::vector<std::uint32_t> indices_;
    // Counts open brackets: 1 in the outer object, 2 in the "objs" array, 3 in a record, 4 in its
    // "components" array.
    int depth_ = 0;
    Key key_ = Key::Objs;
    unsigned seen_ = 0;
    bool objs_seen_ = false;
};

}  // namespace

std::optional<std::vector<ObjectRecord>> plain_object_records(std::span<const std::uint8_t> text) {
    std::vector<ObjectRecord> records;
    PlainObjsShape shape(records);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &shape) || !shape.held_records()) return std::nullopt;
    return records;
}

}  // namespace velmar::vosk
