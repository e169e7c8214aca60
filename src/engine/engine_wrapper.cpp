#include "engine/engine_wrapper.hpp"

#include "engine/input_poll_system.hpp"
#include "utils/app_logger.hpp"

#include <memory>
#include <typeindex>

namespace velmar::engine_system {

EngineController::EngineController() : scene_(engine::create_scene({})) {
    auto& systems = scene_.scene().controller().systems();
    // The render system registers here too once the render back end exists; the registry
    // updates input polling first either way.
    systems.add(typeid(engine::InputPollSystem), std::make_unique<engine::InputPollSystem>(systems.object_query()));
}

EngineController::~EngineController() {
    if (!stopped_) stop();
}

void EngineController::run() { scene_.scene().controller().run(); }

void EngineController::stop() {
    scene_.scene().controller().stop();
    stopped_ = true;
    utils::app_logger()->debug("Engine Controller Stop");
}

}  // namespace velmar::engine_system
