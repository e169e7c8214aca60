/*
 * Reduces any number of bone influences to the heaviest four, with weights that total 1.
 */
#include "model_io/import/bone_weights.hpp"

#include <algorithm>

namespace velmar::modelIO {

backend::ExtraVertexAttributes fold_weights(std::vector<BoneInfluence> influences) {
    backend::ExtraVertexAttributes record{{0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}};
    const std::size_t n = influences.size();
    if (n == 0) return record;
    std::stable_sort(influences.begin(), influences.end(),
                     [](const BoneInfluence& a, const BoneInfluence& b) { return a.second > b.second; });
    float sum = 0.0f;
    std::size_t i = 0;
    // Stops one short so the last used slot takes the remainder. Weights 0.4, 0.25, 0.15, 0.1 and
    // 0.1 store the first three, then about 0.2 under the fourth bone; a lone 0.7 becomes 1.
    for (; i < 3 && i + 1 < n; ++i) {
        record.ids[i] = influences[i].first;
        record.weights[i] = influences[i].second;
        sum += influences[i].second;
    }
    record.ids[i] = influences[i].first;
    record.weights[i] = 1.0f - sum;
    return record;
}

}  // namespace velmar::modelIO
