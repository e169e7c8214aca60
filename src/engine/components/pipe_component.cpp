/*
 * Creates a transform pipe in the render system and connects it to the records behind a camera and
 * a screen component. The constructor checks both before creating anything, and the destructor
 * erases the pipe by id. The shared pointers held here keep both components alive as long as the
 * pipe component.
 */
#include "engine/components/pipe_component.hpp"

#include "backend/system/screen_service.hpp"
#include "backend/system/transform_pipe.hpp"
#include "engine/core/logger.hpp"
#include "engine/core/render_backend_holder.hpp"

#include <stdexcept>

namespace velmar::engine {

namespace {
backend::IObjService<backend::TransformPipe>& pipes() { return render_backend()->render_system().transform_service(); }
}  // namespace

PipeComponent::PipeComponent(std::shared_ptr<CameraComponent> camera, std::shared_ptr<ScreenComponent> screen)
    : pipe_(nullptr), camera_(std::move(camera)), screen_(std::move(screen)) {
    auto& system = render_backend()->render_system();
    if (!camera_ || !screen_) throw std::invalid_argument("Pipe Needs a Camera and a Screen");
    auto camera_record = system.camera_service().find(camera_->id);
    auto screen_record = system.screen_service().find(screen_->id);
    if (!camera_record || !screen_record) throw std::invalid_argument("Pipe Needs a Camera and a Screen");
    // Created after both checks: a throwing constructor runs no destructor, so a pipe made earlier
    // would stay in the service.
    auto [id, pipe] = pipes().create();
    pipe_id = id;
    pipe_ = &pipe.get();
    pipe_->set_camera(camera_record->get());
    pipe_->set_screen(screen_record->get());
}

PipeComponent::~PipeComponent() {
    if (!*render_backend_slot()) return;
    // Runs before the members are released, so the pipe is gone before a last reference to the
    // screen component erases the screen record.
    if (pipes().find(pipe_id)) pipes().erase(pipe_id);
}

std::shared_ptr<IComponent> PipeComponent::clone() {
    logger()->warn("Trying to copy PipeComponent");
    return {};
}

void PipeComponent::add_filter(std::unique_ptr<backend::Filter>&& filter) { pipe_->add_filter(std::move(filter)); }

}  // namespace velmar::engine
