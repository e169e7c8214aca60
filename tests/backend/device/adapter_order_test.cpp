/*
 * Checks that an adapter is preferred by the exact start of its name: "AMDx" passes, while a
 * different case, a shorter name or a leading space does not.
 */
#include "backend/device/device.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

TEST(AdapterOrder, PreferredPrefixesAreExactAndCaseSensitive) {
    EXPECT_TRUE(is_preferred_adapter(L"NVIDIA GeForce"));
    EXPECT_TRUE(is_preferred_adapter(L"AMD"));
    EXPECT_TRUE(is_preferred_adapter(L"AMDx"));
    EXPECT_FALSE(is_preferred_adapter(L"amd Radeon"));
    EXPECT_FALSE(is_preferred_adapter(L"nvidia"));
    EXPECT_FALSE(is_preferred_adapter(L"AM"));
    EXPECT_FALSE(is_preferred_adapter(L" AMD"));
}

}  // namespace
}  // namespace velmar::backend
