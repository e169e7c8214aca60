/*
 * The clone's entries are separate, but their bone pointers lead to the same objects.
 */
#include "engine/components/skeleton_component.hpp"

namespace velmar::engine {

std::shared_ptr<IComponent> SkeletonComponent::clone() {
    auto copy = std::make_shared<SkeletonComponent>();
    copy->bones = bones;
    return copy;
}

}  // namespace velmar::engine
