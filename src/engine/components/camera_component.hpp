#pragma once
// A camera of the scene: its record lives in the render back end's camera service.
#include "engine/core/component.hpp"

#include <cstdint>
#include <memory>
#include <utility>

namespace velmar::backend {
struct Camera;
}

namespace velmar::engine {

class CameraComponent final : public IComponent, public CompServiceHandle {
public:
    CameraComponent(std::uint32_t width, std::uint32_t height);
    ~CameraComponent() override;
    CameraComponent(const CameraComponent&) = delete;
    CameraComponent& operator=(const CameraComponent&) = delete;

    // A new record with this one's size, field of view, vectors and planes.
    std::shared_ptr<IComponent> clone() override;

    std::pair<std::uint32_t, std::uint32_t> dimension();
    void set_dimension(std::uint32_t width, std::uint32_t height);
    float near_plane();
    float far_plane();
    void set_near_plane(float value);
    void set_far_plane(float value);

    std::uint32_t id = 0;

private:
    backend::Camera& record();
};

}  // namespace velmar::engine
