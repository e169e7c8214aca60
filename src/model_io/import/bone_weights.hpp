#pragma once
// Folding a vertex's bone influences into one four-slot record.
#include "backend/wrappers/mesh_wrapper.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace velmar::modelIO {

using BoneInfluence = std::pair<std::uint32_t, float>;

// Heaviest first; at most four slots, the weight beyond the third folded into the last used slot
// so the weights add up to 1. No influence gives an all-zero record.
backend::ExtraVertexAttributes fold_weights(std::vector<BoneInfluence> influences);

}  // namespace velmar::modelIO
