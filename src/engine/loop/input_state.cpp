#include "engine/loop/input_state.hpp"

#include <algorithm>

namespace velmar::engine {

namespace {

// Shared by keys and buttons: their records differ only in the name of their first field.
template <class Record, class Id>
Record* find_record(std::vector<Record>& records, Id Record::*field, std::int32_t id) {
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.*field == id; });
    return found == records.end() ? nullptr : &*found;
}

template <class Record, class Id>
void press(std::vector<Record>& records, Id Record::*field, std::int32_t id) {
    if (Record* record = find_record(records, field, id)) {
        // Down again before the refresh that would have dropped it.
        if (record->released) {
            record->released = 0;
            record->pressed = 1;
        }
        return;
    }
    Record record;
    record.*field = id;
    record.pressed = 1;
    records.push_back(record);
}

template <class Record, class Id>
void release(std::vector<Record>& records, Id Record::*field, std::int32_t id) {
    if (Record* record = find_record(records, field, id)) record->released = 1;
}

template <class Record>
void refresh_records(std::vector<Record>& records) {
    std::erase_if(records, [](const Record& r) { return r.released != 0; });
    for (auto& record : records) record.pressed = 0;
}

}  // namespace

void KeyBoard::key_down(std::int32_t code) {
    press(keys_, &key_pair::code, code);
    changed_ = true;
}

void KeyBoard::key_up(std::int32_t code) {
    release(keys_, &key_pair::code, code);
    changed_ = true;
}

void KeyBoard::update() {
    refresh_records(keys_);
    changed_ = false;
}

void GamePad::button_down(std::int32_t button) { press(buttons_, &button_pair::button, button); }

void GamePad::button_up(std::int32_t button) { release(buttons_, &button_pair::button, button); }

void GamePad::update() { refresh_records(buttons_); }

void InputState::refresh() {
    keyboard_.update();
    for (auto& [number, pad] : game_pads_) pad.update();
}

InputState& input_state() {
    static InputState state;
    return state;
}

}  // namespace velmar::engine
