#pragma once
// Keyboard and game-pad state between engine ticks, fed by the window layer.
#include <cstdint>
#include <map>
#include <vector>

namespace velmar::engine {

// A key or button is reported pressed for the one tick in which it went down, and listed until
// the refresh after the one in which it went up.
class KeyBoard {
public:
    struct key_pair {
        std::int32_t code = 0;
        std::uint8_t pressed = 0;
        std::uint8_t released = 0;
    };

    void key_down(std::int32_t code);
    void key_up(std::int32_t code);
    // Once per tick: drops released keys, clears the pressed marks and the changed flag.
    void update();

    bool changed() const { return changed_; }
    const std::vector<key_pair>& keys() const { return keys_; }

private:
    bool changed_ = false;
    std::vector<key_pair> keys_;
};

class GamePad {
public:
    struct button_pair {
        std::int32_t button = 0;
        std::uint8_t pressed = 0;
        std::uint8_t released = 0;
    };

    void button_down(std::int32_t button);
    void button_up(std::int32_t button);
    void update();

    const std::vector<button_pair>& buttons() const { return buttons_; }

private:
    std::vector<button_pair> buttons_;
};

class InputState {
public:
    KeyBoard& keyboard() { return keyboard_; }
    // Made on first use of its number.
    GamePad& game_pad(std::int32_t number) { return game_pads_[number]; }
    const std::map<std::int32_t, GamePad>& game_pads() const { return game_pads_; }

    // The per-tick refresh: the keyboard, then every game pad in number order.
    void refresh();

private:
    KeyBoard keyboard_;
    std::map<std::int32_t, GamePad> game_pads_;
};

// The process-wide state, made on first use; touched on the engine loop's thread only.
InputState& input_state();

}  // namespace velmar::engine
