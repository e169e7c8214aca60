/*
 * Builds a scene, registers its systems in update order and passes run and stop on to the scene's
 * controller.
 */
#include "engine/render_sync/engine_wrapper.hpp"

#include "engine/render_sync/engine_render_system.hpp"
#include "engine/loop/input_poll_system.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "utils/logging/app_logger.hpp"

#include <memory>
#include <typeindex>

namespace velmar::engine_system {

EngineController::EngineController() : scene_(engine::create_scene({})) {
    auto& systems = scene_.scene().controller().systems();
    // Input polling updates first, then the render system, which needs an installed back end.
    systems.add(typeid(engine::InputPollSystem), std::make_unique<engine::InputPollSystem>(systems.object_query()));
    // Checked once, here: a back end installed after construction does not bring a render system
    // with it.
    if (engine::render_backend())
        systems.add(typeid(engine::RenderSystem), std::make_unique<engine::RenderSystem>(systems.object_query()));
}

// The flag keeps an explicit stop() from being repeated on destruction.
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
