#include "engine/components/translation_component.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/core/hierarchy_revision.hpp"
#include "engine/core/logger.hpp"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/transform.hpp>

#include <atomic>
#include <cmath>
#include <cstring>

namespace velmar::engine {

namespace {

// Stamps are never reused, so a parent component made again at the same address is not taken
// for the one a child's cache was made from. Each thread takes them in blocks, so a tick that
// recomputes thousands of components does not make as many atomic steps.
std::uint64_t next_stamp() {
    constexpr std::uint64_t kBlock = 4096;
    static std::atomic<std::uint64_t> taken{1};
    thread_local std::uint64_t next = 0, end = 0;
    if (next == end) {
        next = taken.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    return next++;
}

// Bit for bit, so a NaN or a changed sign of zero counts as a change.
bool same_values(const EulerTransform& a, const glm::vec3& translate, const glm::vec3& rotate,
                 const glm::vec3& scale) {
    return std::memcmp(&a.translate, &translate, sizeof translate) == 0 &&
           std::memcmp(&a.rotate, &rotate, sizeof rotate) == 0 && std::memcmp(&a.scale, &scale, sizeof scale) == 0;
}

}  // namespace

glm::mat4 compose(const EulerTransform& transform) {
    // T x R x S written out: the rotation's columns scaled, the translation as the last column.
    const glm::mat3 rotation = glm::mat3_cast(glm::quat(transform.rotate));
    return glm::mat4(glm::vec4(rotation[0] * transform.scale.x, 0.0f), glm::vec4(rotation[1] * transform.scale.y, 0.0f),
                     glm::vec4(rotation[2] * transform.scale.z, 0.0f), glm::vec4(transform.translate, 1.0f));
}

namespace {

// glm::decompose for a matrix whose last row is (0, 0, 0, 1), as every composed transform's is:
// its division by the bottom-right element and its perspective step change nothing there, and
// the rest are glm's own steps in glm's order, so the results are the same to the bit.
bool decompose_affine(const glm::mat4& matrix, glm::vec3& scale, glm::quat& orientation) {
    glm::mat4 perspective(matrix);
    perspective[0][3] = perspective[1][3] = perspective[2][3] = 0.0f;
    perspective[3][3] = 1.0f;
    if (glm::epsilonEqual(glm::determinant(perspective), 0.0f, glm::epsilon<float>())) return false;

    glm::vec3 row[3];
    for (int i = 0; i < 3; ++i) row[i] = glm::vec3(matrix[i]);
    glm::vec3 skew;
    scale.x = glm::length(row[0]);
    row[0] = glm::detail::scale(row[0], 1.0f);
    skew.z = glm::dot(row[0], row[1]);
    row[1] = glm::detail::combine(row[1], row[0], 1.0f, -skew.z);
    scale.y = glm::length(row[1]);
    row[1] = glm::detail::scale(row[1], 1.0f);
    skew.y = glm::dot(row[0], row[2]);
    row[2] = glm::detail::combine(row[2], row[0], 1.0f, -skew.y);
    skew.x = glm::dot(row[1], row[2]);
    row[2] = glm::detail::combine(row[2], row[1], 1.0f, -skew.x);
    scale.z = glm::length(row[2]);
    row[2] = glm::detail::scale(row[2], 1.0f);
    if (glm::dot(row[0], glm::cross(row[1], row[2])) < 0.0f) {
        for (int i = 0; i < 3; ++i) {
            scale[i] *= -1.0f;
            row[i] *= -1.0f;
        }
    }

    const float trace = row[0].x + row[1].y + row[2].z;
    if (trace > 0.0f) {
        float root = std::sqrt(trace + 1.0f);
        orientation.w = 0.5f * root;
        root = 0.5f / root;
        orientation.x = root * (row[1].z - row[2].y);
        orientation.y = root * (row[2].x - row[0].z);
        orientation.z = root * (row[0].y - row[1].x);
    } else {
        constexpr int next[3] = {1, 2, 0};
        int i = 0;
        if (row[1].y > row[0].x) i = 1;
        if (row[2].z > row[i][i]) i = 2;
        const int j = next[i], k = next[j];
        float root = std::sqrt(row[i][i] - row[j][j] - row[k][k] + 1.0f);
        orientation[i] = 0.5f * root;
        root = 0.5f / root;
        orientation[j] = root * (row[i][j] + row[j][i]);
        orientation[k] = root * (row[i][k] + row[k][i]);
        orientation.w = root * (row[j][k] - row[k][j]);
    }
    return true;
}

}  // namespace

std::optional<EulerTransform> decompose(const glm::mat4& matrix) {
    glm::vec3 scale, translation;
    glm::quat orientation;
    if (matrix[0][3] == 0.0f && matrix[1][3] == 0.0f && matrix[2][3] == 0.0f && matrix[3][3] == 1.0f) {
        if (!decompose_affine(matrix, scale, orientation)) return std::nullopt;
        translation = glm::vec3(matrix[3]);
    } else {
        glm::vec3 skew;
        glm::vec4 perspective;
        if (!glm::decompose(matrix, scale, orientation, translation, skew, perspective)) return std::nullopt;
    }
    return EulerTransform{translation, glm::eulerAngles(orientation), scale};
}

TranslationComponent::~TranslationComponent() { logger()->debug("Translation Component Delete"); }

std::shared_ptr<IComponent> TranslationComponent::clone() {
    auto copy = std::make_shared<TranslationComponent>();
    copy->translate = translate;
    copy->scale = scale;
    copy->rotate = rotate;
    return copy;
}

glm::mat4 TranslationComponent::local_matrix() const { return compose(EulerTransform{translate, rotate, scale}); }

std::shared_ptr<IGameObject> TranslationComponent::parent_object() const {
    auto owner = owner_lookup().lock();
    if (!owner) return {};
    return owner->parent().lock();
}

std::shared_ptr<TranslationComponent> TranslationComponent::parent_translation() const {
    auto parent = parent_object();
    if (!parent) return {};
    // Components are filed under their dynamic type, so what is filed here is one.
    return std::static_pointer_cast<TranslationComponent>(parent->get_component(typeid(TranslationComponent)));
}

void TranslationComponent::refresh(std::uint64_t revision) const {
    WorldCache& cache = cache_;
    // Nothing has changed since this cache was last confirmed, or it was checked in this pass.
    if (cache.confirmed == revision) return;
    cache.confirmed = revision;
    const std::uint64_t hierarchy = hierarchy_revision();
    // Holds a parent found anew until this refresh ends: a reader's look-up can be its last owner.
    std::shared_ptr<TranslationComponent> found;
    if (cache.hierarchy != hierarchy) {
        found = parent_translation();
        cache.parent = found.get();
        // One component held by an object and by its parent would otherwise be its own ancestor.
        if (cache.parent == this) cache.parent = nullptr;
        cache.hierarchy = hierarchy;
    }
    const TranslationComponent* parent = cache.parent;
    if (parent) parent->refresh(revision);
    const std::uint64_t parent_stamp = parent ? parent->cache_.stamp : 0;
    if (cache.stamp != 0 && cache.parent_stamp == parent_stamp && same_values(cache.local, translate, rotate, scale))
        return;
    cache.local = EulerTransform{translate, rotate, scale};
    const glm::mat4 local = compose(cache.local);
    cache.world = parent ? parent->cache_.world * local : local;
    cache.parent_stamp = parent_stamp;
    cache.stamp = next_stamp();
    cache.decomposed = false;
}

template <class Read>
auto TranslationComponent::read_cache(Read read) const {
    if (const std::uint64_t pass = current_transform_pass()) {
        refresh(pass);
        return read(cache_);
    }
    const auto lock = hold_hierarchy();
    refresh(world_revision());
    return read(cache_);
}

glm::mat4 TranslationComponent::world_matrix() const {
    return read_cache([](const WorldCache& cache) { return cache.world; });
}

std::optional<EulerTransform> TranslationComponent::read_world_transform() const {
    return read_cache([](WorldCache& cache) {
        if (!cache.decomposed) {
            cache.world_transform = decompose(cache.world);
            cache.decomposed = true;
        }
        return cache.world_transform;
    });
}

void TranslationComponent::assign(const EulerTransform& transform) {
    translate = transform.translate;
    scale = transform.scale;
    rotate = transform.rotate;
}

void TranslationComponent::set_local_matrix(const glm::mat4& matrix) {
    if (auto transform = decompose(matrix)) assign(*transform);
}

void TranslationComponent::set_world_matrix(const glm::mat4& matrix) {
    if (auto parent = parent_translation()) {
        set_local_matrix(glm::inverse(parent->world_matrix()) * matrix);
    } else {
        set_local_matrix(matrix);
    }
}

void TranslationComponent::set_world_transform(const EulerTransform& transform) { set_world_matrix(compose(transform)); }

}  // namespace velmar::engine
