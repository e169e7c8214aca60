#include "engine/translation_component.hpp"

#include "engine/game_object.hpp"
#include "engine/logger.hpp"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/transform.hpp>

namespace velmar::engine {

glm::mat4 compose(const EulerTransform& transform) {
    // T x R x S written out: the rotation's columns scaled, the translation as the last column.
    const glm::mat3 rotation = glm::mat3_cast(glm::quat(transform.rotate));
    return glm::mat4(glm::vec4(rotation[0] * transform.scale.x, 0.0f), glm::vec4(rotation[1] * transform.scale.y, 0.0f),
                     glm::vec4(rotation[2] * transform.scale.z, 0.0f), glm::vec4(transform.translate, 1.0f));
}

std::optional<EulerTransform> decompose(const glm::mat4& matrix) {
    glm::vec3 scale, translation, skew;
    glm::vec4 perspective;
    glm::quat orientation;
    if (!glm::decompose(matrix, scale, orientation, translation, skew, perspective)) return std::nullopt;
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

glm::mat4 TranslationComponent::world_matrix() const {
    if (auto parent = parent_translation()) return parent->world_matrix() * local_matrix();
    return local_matrix();
}

std::optional<EulerTransform> TranslationComponent::world_transform() const { return decompose(world_matrix()); }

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
