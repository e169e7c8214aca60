#include "engine/components/camera_component.hpp"

#include "engine/core/render_backend_holder.hpp"

namespace velmar::engine {

namespace {
backend::IObjService<backend::Camera>& cameras() { return render_backend()->render_system().camera_service(); }
}  // namespace

CameraComponent::CameraComponent(std::uint32_t width, std::uint32_t height) {
    auto [new_id, camera] = cameras().create();
    id = new_id;
    backend::Camera& r = camera.get();
    r.fov = 45.0;
    r.near_plane = static_cast<double>(0.1f);
    r.far_plane = 200.0;
    r.up = {0.0f, 1.0f, 0.0f};
    r.forward = {0.0f, 0.0f, 1.0f};
    r.width = width;
    r.height = height;
}

CameraComponent::~CameraComponent() {
    if (!*render_backend_slot()) return;
    if (cameras().find(id)) cameras().erase(id);
}

std::shared_ptr<IComponent> CameraComponent::clone() {
    const backend::Camera& from = record();
    auto copy = std::make_shared<CameraComponent>(static_cast<std::uint32_t>(from.width),
                                                  static_cast<std::uint32_t>(from.height));
    backend::Camera& to = copy->record();
    to.fov = static_cast<float>(from.fov);
    to.forward = from.forward;
    to.up = from.up;
    to.near_plane = from.near_plane;
    to.far_plane = from.far_plane;
    return copy;
}

backend::Camera& CameraComponent::record() { return cameras().find(id)->get(); }

std::pair<std::uint32_t, std::uint32_t> CameraComponent::dimension() {
    const auto& r = record();
    return {static_cast<std::uint32_t>(r.width), static_cast<std::uint32_t>(r.height)};
}

void CameraComponent::set_dimension(std::uint32_t width, std::uint32_t height) {
    auto& r = record();
    r.width = width;
    r.height = height;
}

float CameraComponent::near_plane() { return static_cast<float>(record().near_plane); }
float CameraComponent::far_plane() { return static_cast<float>(record().far_plane); }
void CameraComponent::set_near_plane(float value) { record().near_plane = value; }
void CameraComponent::set_far_plane(float value) { record().far_plane = value; }

}  // namespace velmar::engine
