/*
 * Checks that images and textures share one index sequence in the tank, and that a wrong type and
 * a bad index raise different exceptions.
 */
#include "backend/core/resource_tank.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

TEST(ResourceTank, EntriesByIndexAndType) {
    ResourceTank tank;
    EXPECT_EQ(tank.add_image(std::make_unique<utils::Image>()), 0u);
    EXPECT_EQ(tank.add_texture({}), 1u);
    // The stored pointer is empty but its type matches, so null comes back without an exception.
    EXPECT_FALSE(tank.texture_at(1));
    try {
        tank.texture_at(0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Type Cast Not Found");
    }
    try {
        tank.texture_at(2);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

}  // namespace
}  // namespace velmar::backend
