#pragma once
// The skeletons of an imported model's meshes.
#include "engine/core/component.hpp"
#include "engine/components/skeleton_entry.hpp"

#include <memory>
#include <vector>

namespace velmar::engine {

class SkeletonComponent final : public IComponent {
public:
    // Copies every record with its lists.
    std::shared_ptr<IComponent> clone() override;

    std::vector<SkeletonEntry> bones;
};

}  // namespace velmar::engine
