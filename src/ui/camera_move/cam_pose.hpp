#pragma once
// A camera pose as the camera-move widget keeps and blends it: the camera object's translate,
// rotate (Euler radians) and scale, component by component.
#include <glm/vec3.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velmar::engine {
class IGameObject;
class TranslationComponent;
}  // namespace velmar::engine

namespace velmar::cam_wid {

struct CameraPose {
    glm::vec3 translate{0.0f};
    glm::vec3 rotate{0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const CameraPose&) const = default;
};

// Steady-clock nanoseconds; replaceable so moves can be tested without waiting.
using NanoClock = std::function<std::int64_t()>;
std::int64_t steady_now_ns();

// The object's translation component, or null (also for an empty object).
std::shared_ptr<engine::TranslationComponent> translation_of(const std::shared_ptr<engine::IGameObject>& object);
// The camera's pose; none when it has no translation component.
std::optional<CameraPose> read_pose(const std::shared_ptr<engine::IGameObject>& camera);
// False when the camera has no translation component.
bool write_pose(const std::shared_ptr<engine::IGameObject>& camera, const CameraPose& pose);

}  // namespace velmar::cam_wid
