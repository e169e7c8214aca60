// Folding bone influences into four-slot records.
#include "model_io/import/bone_weights.hpp"

#include <gtest/gtest.h>

namespace velmar::modelIO::test {
namespace {

// Slots come out strongest first, whatever the input order.
TEST(FoldWeights, Table) {
    struct Case {
        std::vector<BoneInfluence> in;
        std::array<std::uint32_t, 4> ids;
        std::array<float, 4> weights;
    };
    // One influence of 0.3 is raised to 1. With five, 0.5, 0.3 and 0.1 keep their values and the
    // last slot gets 0.1 rather than 0.05, the remainder that brings the sum to 1.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{{2, 0.3f}}, {2, 0, 0, 0}, {1, 0, 0, 0}},
        {{{1, 0.4f}, {3, 0.6f}}, {3, 1, 0, 0}, {0.6f, 0.4f, 0, 0}},
        {{{0, 0.05f}, {1, 0.1f}, {2, 0.5f}, {3, 0.05f}, {4, 0.3f}}, {2, 4, 1, 0}, {0.5f, 0.3f, 0.1f, 0.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.size());
        const auto record = fold_weights(c.in);
        float sum = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(record.weights[i], c.weights[i], 1e-6f);
            sum += record.weights[i];
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(record.ids[i], c.ids[i]);
        // Slot 3 of the five-influence case takes either 0.05 bone.
        if (c.in.size() < 5) {
            EXPECT_EQ(record.ids[3], c.ids[3]);
        } else {
            EXPECT_TRUE(record.ids[3] == 0 || record.ids[3] == 3);
        }
        // Without influences the record stays all zero, so there is no sum of 1 to expect.
        if (!c.in.empty()) {
            EXPECT_NEAR(sum, 1.0f, 1e-6f);
        }
    }
}

}  // namespace
}  // namespace velmar::modelIO::test
