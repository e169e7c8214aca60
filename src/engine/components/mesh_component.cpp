/*
 * Cloning replaces the new component's empty list with the source's shared one.
 */
#include "engine/components/mesh_component.hpp"

namespace velmar::engine {

std::shared_ptr<IComponent> MeshComponent::clone() {
    auto copy = std::make_shared<MeshComponent>();
    copy->meshes = meshes;
    return copy;
}

}  // namespace velmar::engine
