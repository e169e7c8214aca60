#include "engine/loop/input_poll_system.hpp"
#include "engine/loop/input_state.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using velmar::engine::GamePad;
using velmar::engine::InputState;
using velmar::engine::KeyBoard;

namespace {

// "code:pressed released" per record, in list order.
template <class Records>
std::string describe(const Records& records) {
    std::string text;
    for (const auto& r : records) {
        const auto id = [&] {
            if constexpr (requires { r.code; }) return r.code; else return r.button;
        }();
        if (!text.empty()) text += ' ';
        text.append(std::to_string(id)).append(":").append(std::to_string(r.pressed)).append(std::to_string(r.released));
    }
    return text;
}

}  // namespace

TEST(InputState, KeysArePressedForOneTickAndListedUntilReleased) {
    KeyBoard keyboard;
    keyboard.key_down(10);
    keyboard.key_down(20);
    keyboard.key_down(30);
    EXPECT_TRUE(keyboard.changed());
    EXPECT_EQ(describe(keyboard.keys()), "10:10 20:10 30:10");
    keyboard.update();
    EXPECT_FALSE(keyboard.changed());
    EXPECT_EQ(describe(keyboard.keys()), "10:00 20:00 30:00");

    // Two of three released: only the held one stays, not pressed any more.
    keyboard.key_up(10);
    keyboard.key_up(30);
    keyboard.key_up(99);  // never went down: ignored
    EXPECT_EQ(describe(keyboard.keys()), "10:01 20:00 30:01");
    keyboard.update();
    EXPECT_EQ(describe(keyboard.keys()), "20:00");

    // Down and up within one tick: seen pressed in that tick, then gone.
    keyboard.key_down(40);
    keyboard.key_up(40);
    EXPECT_EQ(describe(keyboard.keys()), "20:00 40:11");
    keyboard.update();
    EXPECT_EQ(describe(keyboard.keys()), "20:00");

    // Released and down again before the refresh: still held, pressed anew.
    keyboard.key_up(20);
    keyboard.key_down(20);
    keyboard.key_down(20);  // a repeat adds no second record
    keyboard.update();
    EXPECT_EQ(describe(keyboard.keys()), "20:00");
}

TEST(InputState, RefreshCoversKeyboardAndEveryGamePad) {
    InputState state;
    state.keyboard().key_down(1);
    state.game_pad(2).button_down(7);
    state.game_pad(2).button_down(8);
    state.game_pad(0).button_down(3);
    state.game_pad(2).button_up(7);
    state.refresh();
    EXPECT_EQ(describe(state.keyboard().keys()), "1:00");
    EXPECT_EQ(describe(state.game_pads().at(2).buttons()), "8:00");
    EXPECT_EQ(describe(state.game_pads().at(0).buttons()), "3:00");
}

TEST(InputPollSystem, StampsEachPollAndRefreshesTheProcessState) {
    velmar::engine::InputPollSystem poll(nullptr);
    EXPECT_EQ(poll.name(), "Input_Poll_System");
    auto& state = velmar::engine::input_state();
    state.keyboard().key_down(65);
    poll.update();
    EXPECT_EQ(describe(state.keyboard().keys()), "65:00");
    state.keyboard().key_up(65);

    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    poll.update();
    EXPECT_TRUE(state.keyboard().keys().empty());
    const double delta = velmar::engine::time_delta_ms();
    EXPECT_GE(delta, 15.0);
    EXPECT_LT(delta, 15.0 + 250.0);  // generous: only a stalled machine sleeps that much longer
}
