#include "sub_modules/surface_2d_template/template_3d_component.hpp"

namespace velmar::vosk {

std::shared_ptr<engine::IGameObject> Template3DComponent::sub_object() const {
    auto object = owner().lock();
    if (!object) return nullptr;
    auto children = object->children();
    if (children.empty()) return nullptr;
    return children.front();
}

}  // namespace velmar::vosk
