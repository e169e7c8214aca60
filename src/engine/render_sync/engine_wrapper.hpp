#pragma once
// The application's engine: one scene with its registered systems, run and stopped by the shell.
#include "engine/scene/game_scene.hpp"

namespace velmar::engine_system {

class EngineController {
public:
    // Creates the scene and registers the engine's systems; nothing runs until run().
    EngineController();
    ~EngineController();
    EngineController(const EngineController&) = delete;
    EngineController& operator=(const EngineController&) = delete;

    // Runs the engine loop on the calling thread until stop().
    void run();
    void stop();

    GameScene& scene() { return scene_; }

private:
    GameScene scene_;
    bool stopped_ = false;
};

}  // namespace velmar::engine_system
