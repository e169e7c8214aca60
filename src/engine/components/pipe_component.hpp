#pragma once
// Binds a camera to a screen through a transform pipe of the render system, and adds the pipe's
// filters.
#include "engine/components/camera_component.hpp"
#include "engine/components/screen_component.hpp"

#include <memory>

namespace velmar::backend {
class Filter;
class TransformPipe;
}  // namespace velmar::backend

namespace velmar::engine {

class PipeComponent final : public IComponent, public CompServiceHandle {
public:
    // Both components must be alive with their records present.
    PipeComponent(std::shared_ptr<CameraComponent> camera, std::shared_ptr<ScreenComponent> screen);
    ~PipeComponent() override;
    PipeComponent(const PipeComponent&) = delete;
    PipeComponent& operator=(const PipeComponent&) = delete;

    // Pipes are never copied: logs a warning and returns empty.
    std::shared_ptr<IComponent> clone() override;

    const std::shared_ptr<CameraComponent>& camera() const { return camera_; }
    const std::shared_ptr<ScreenComponent>& screen() const { return screen_; }
    backend::TransformPipe& pipe() { return *pipe_; }
    void add_filter(std::unique_ptr<backend::Filter>&& filter);

private:
    backend::TransformPipe* pipe_;
    std::uint32_t pipe_id = 0;
    std::shared_ptr<CameraComponent> camera_;
    std::shared_ptr<ScreenComponent> screen_;
};

}  // namespace velmar::engine
