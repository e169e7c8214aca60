#pragma once
// The first system of every tick: stamps the poll time and refreshes the input state.
#include "engine/loop/system.hpp"

namespace velmar::engine {

class InputPollSystem : public ISystem {
public:
    explicit InputPollSystem(std::shared_ptr<scene_::IObjQuery> query);

    std::string name() override;
    void update() override;
};

// Milliseconds between the last two polls (about one tick period while the loop keeps time);
// before the second poll, the time since the monotonic clock's origin.
double time_delta_ms();

}  // namespace velmar::engine
