#pragma once
// Whether a tick draws. A tick whose inputs equal those of the tick before, with no wake and no
// change found on its way, keeps the last picture: nothing is recorded, copied or presented.
// After a tick with a change the next few ticks draw too, so the change reaches every stage
// (camera, pipe, screen copy, present) through the frame buffers as it did when every tick drew.
#include "backend/binders/render_records.hpp"

#include <cstdint>
#include <vector>

namespace velmar::backend {

struct RenderSystemImpl;

// What the render system's tables hold for a frame, as values to compare.
struct FrameInputs {
    struct ScreenState {
        std::uint32_t id;
        float width;
        float height;
        std::int32_t mode;
        const void* output;
        bool operator==(const ScreenState&) const = default;
    };
    struct PlayerState {
        std::uint32_t id;
        bool active;
        const void* source;
        const void* target;
        bool operator==(const PlayerState&) const = default;
    };

    // Storage is kept between ticks.
    void capture(RenderSystemImpl& core);
    bool operator==(const FrameInputs&) const = default;

    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<ScreenState> screens;
    std::vector<PlayerState> players;
    std::vector<std::uint32_t> pipes;  // id, camera id, screen id of each
    const void* environment = nullptr;
};

class FrameRest {
public:
    // Ticks drawn after the last change.
    static constexpr int settle_ticks = 8;

    // `every_tick`: draw every tick, as a test or a bench's anchor asks.
    explicit FrameRest(bool every_tick);

    // Start of a tick; `inputs_changed` when what the frame reads differs from the tick before.
    void begin(bool inputs_changed);
    // A change found during the tick: it draws from here on.
    void mark_changed();
    // Wakes raised since the last look count as a change.
    void poll_wakes();
    bool drawing() const { return drawing_; }
    void end();

    std::uint64_t ticks_drawn() const { return drawn_; }
    std::uint64_t ticks_rested() const { return rested_; }

private:
    bool every_tick_;
    bool drawing_ = true;
    bool changed_ = false;
    int settle_ = settle_ticks;
    std::uint64_t seen_wakes_;
    std::uint64_t drawn_ = 0;
    std::uint64_t rested_ = 0;
};

// VELMAR_TEST_DRAW_EVERY_TICK=1: every tick draws.
bool draw_every_tick_setting();

}  // namespace velmar::backend
