/*
 * Cloning starts from a default component and overwrites its switch and owner lookup with the
 * source's.
 */
#include "engine/components/graphics_component.hpp"

namespace velmar::engine {

std::shared_ptr<IComponent> GraphicsComponent::clone() {
    auto copy = std::make_shared<GraphicsComponent>();
    copy->enabled_ = enabled_;
    copy->owner_lookup = owner_lookup;
    return copy;
}

}  // namespace velmar::engine
