#include "sub_modules/surface_2d_template/surface_component.hpp"

#include "engine/game_object.hpp"
#include "engine/scene.hpp"

#include <vector>

namespace velmar::vosk {

namespace {

void clear_others(engine::IGameObject& object, const SurfaceComponent* keep) {
    if (auto found = std::dynamic_pointer_cast<SurfaceComponent>(object.get_component(typeid(SurfaceComponent))))
        if (found.get() != keep) found->set_primary(false);
    for (auto& child : object.children()) clear_others(*child, keep);
}

}  // namespace

std::shared_ptr<engine::IComponent> SurfaceComponent::clone() {
    auto copy = std::make_shared<SurfaceComponent>();
    copy->primary_ = primary_;
    copy->owner_lookup = owner_lookup;
    return copy;
}

void SurfaceComponent::set_primary(bool value) {
    if (value == primary_) return;
    if (value) {
        if (auto object = owner().lock())
            for (auto& listed : object->scene().objects()) clear_others(*listed, this);
    }
    primary_ = value;
}

}  // namespace velmar::vosk
