#pragma once
// An object's transform relative to its parent, and its world transform through the ancestors.
#include "engine/component.hpp"
#include "engine/euler_transform.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>

namespace velmar::engine {

class TranslationComponent final : public IComponent, public CompServiceHandle {
public:
    TranslationComponent() = default;
    ~TranslationComponent() override;

    // A copy of the three values; the copy has no owner yet.
    std::shared_ptr<IComponent> clone() override;

    // T(translate) x R(rotate) x S(scale).
    glm::mat4 local_matrix() const;
    // The owner's parent, when both are alive.
    std::shared_ptr<IGameObject> parent_object() const;
    // Up the chain of ancestors that have a translation component.
    glm::mat4 world_matrix() const;
    // Empty when the world matrix cannot be decomposed.
    std::optional<EulerTransform> world_transform() const;

    // Each leaves the component unchanged when the matrix cannot be decomposed.
    void set_local_matrix(const glm::mat4& matrix);
    void set_world_matrix(const glm::mat4& matrix);
    void set_world_transform(const EulerTransform& transform);

    glm::vec3 translate{0.0f};
    glm::vec3 scale{1.0f};
    // Radians.
    glm::vec3 rotate{0.0f};

private:
    // The parent's translation component, when the chain goes on.
    std::shared_ptr<TranslationComponent> parent_translation() const;
    void assign(const EulerTransform& transform);
};

// T x R x S of a transform, as local_matrix builds it.
glm::mat4 compose(const EulerTransform& transform);
// Empty when the bottom-right element is (nearly) zero.
std::optional<EulerTransform> decompose(const glm::mat4& matrix);

}  // namespace velmar::engine
