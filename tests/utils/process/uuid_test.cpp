#include "utils/process/uuid.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using velmar::utils::generate_uuid;

TEST(Uuid, ThousandAreWellFormedVersion4AndDistinct) {
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = generate_uuid();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t p = 0; p < id.size(); ++p) {
            if (p == 8 || p == 13 || p == 18 || p == 23)
                ASSERT_EQ(id[p], '-') << id;
            else
                ASSERT_TRUE((id[p] >= '0' && id[p] <= '9') || (id[p] >= 'a' && id[p] <= 'f')) << id;
        }
        ASSERT_EQ(id[14], '4') << id;
        ASSERT_NE(std::string_view("89ab").find(id[19]), std::string_view::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}
