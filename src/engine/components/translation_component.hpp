#pragma once
// An object's transform relative to its parent, and its world transform through the ancestors.
// The world values are cached. While world_revision() stays as it was when a cache was last
// confirmed, nothing anywhere has moved and a read answers from the cache; otherwise the read
// recomputes only when the local values, the parent link or the parent's world values changed.
// A read writes the cache under the hierarchy lock, so readers on other threads see whole values;
// inside a TransformPass each component is checked once per pass and the lock is taken once.
#include "engine/components/transform_pass.hpp"
#include "engine/core/component.hpp"
#include "engine/core/euler_transform.hpp"
#include "engine/core/tracked_vec3.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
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
    std::optional<EulerTransform> world_transform() const {
        // Inside a pass this thread holds the lock; a cache confirmed at the pass's revision is
        // current, and this compare is all a still tick costs.
        const std::uint64_t pass = current_transform_pass();
        if (pass != 0 && cache_.confirmed == pass && cache_.decomposed) return cache_.world_transform;
        return read_world_transform();
    }

    // Each leaves the component unchanged when the matrix cannot be decomposed.
    void set_local_matrix(const glm::mat4& matrix);
    void set_world_matrix(const glm::mat4& matrix);
    void set_world_transform(const EulerTransform& transform);

    // Every write counts as a change of world transforms (TrackedVec3).
    TrackedVec3 translate{glm::vec3(0.0f)};
    TrackedVec3 scale{glm::vec3(1.0f)};
    // Radians.
    TrackedVec3 rotate{glm::vec3(0.0f)};

private:
    // What the cached world values were made from, and a stamp that changes with them. What a
    // read where nothing changed touches comes first, on a cache line of its own.
    struct alignas(64) WorldCache {
        std::uint64_t confirmed = 0;  // world_revision() when this cache last matched; 0: never
        bool decomposed = false;
        std::optional<EulerTransform> world_transform;
        std::uint64_t hierarchy = 0;  // hierarchy_revision() when `parent` was found; 0: never
        // The parent's translation component; it lives at least as long as the revision stays.
        const TranslationComponent* parent = nullptr;
        std::uint64_t parent_stamp = 0;
        std::uint64_t stamp = 0;  // unique over all components; 0: nothing computed yet
        EulerTransform local;
        glm::mat4 world{1.0f};
    };

    std::optional<EulerTransform> read_world_transform() const;
    // The parent's translation component, when the chain goes on.
    std::shared_ptr<TranslationComponent> parent_translation() const;
    // Brings the cached world values up to date for world revision `revision`, the ancestors'
    // first.
    void refresh(std::uint64_t revision) const;
    // The cache, brought up to date under the hierarchy lock unless a pass holds it.
    template <class Read>
    auto read_cache(Read read) const;
    void assign(const EulerTransform& transform);

    mutable WorldCache cache_;
};

// T x R x S of a transform, as local_matrix builds it.
glm::mat4 compose(const EulerTransform& transform);
// Empty when the bottom-right element is (nearly) zero.
std::optional<EulerTransform> decompose(const glm::mat4& matrix);

}  // namespace velmar::engine
