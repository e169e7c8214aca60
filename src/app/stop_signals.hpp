#pragma once
// SIGTERM and SIGINT ask the program to close as a confirmed close does. The handler only notes
// the request; the engine loop takes it up on the main thread (StopSignalSystem).
#include "engine/loop/system.hpp"

#include <functional>

namespace velmar::vosk {

// Installs the handlers for the whole process (before the video layer, which keeps handlers it
// finds). A second signal ends the process at once (its log written out first), so a shutdown
// that hangs can still be ended.
void install_stop_signals();
// The signal noted and not yet taken, or 0.
int pending_stop_signal();
// Forgets a noted signal (for tests).
void clear_stop_signal();

// Checks for a noted signal each tick and then runs `close` once.
class StopSignalSystem : public engine::ISystem {
public:
    StopSignalSystem(std::shared_ptr<engine::scene_::IObjQuery> query, std::function<void()> close);

    std::string name() override;
    void update() override;

private:
    std::function<void()> close_;
    bool closed_ = false;
};

}  // namespace velmar::vosk
