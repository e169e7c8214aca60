/*
 * The clone's list is its own, but its weak references keep no material alive.
 */
#include "engine/components/material_component.hpp"

namespace velmar::engine {

std::shared_ptr<IComponent> MaterialComponent::clone() {
    auto copy = std::make_shared<MaterialComponent>();
    copy->materials = materials;
    return copy;
}

}  // namespace velmar::engine
