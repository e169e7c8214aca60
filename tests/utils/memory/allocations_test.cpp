// A thread's bound on single allocations: what is above it throws, what is below it and what
// other threads ask for is served, and the bound ends with its scope.
#include "utils/memory/allocations.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>

namespace velmar::utils {
namespace {

// Through a pointer the compiler cannot see into, so the allocations are not elided.
std::unique_ptr<char[]> (*volatile allocate)(std::size_t) = [](std::size_t n) { return std::make_unique<char[]>(n); };

TEST(AllocationBound, RefusesAboveItOnItsThreadOnlyAndWhileItLives) {
    {
        AllocationBound bound(1 << 20);
        EXPECT_NO_THROW(allocate(1 << 19));
        EXPECT_EQ(bound.refused(), 0u);
        EXPECT_THROW(allocate((1 << 20) + 1), std::bad_alloc);
        EXPECT_EQ(bound.refused(), (1u << 20) + 1);
        // Another thread keeps its own (no) bound.
        bool served = false;
        std::thread([&] { served = allocate(4 << 20) != nullptr; }).join();
        EXPECT_TRUE(served);
        {
            // An inner bound narrows; a wider one cannot widen the outer.
            AllocationBound inner(8 << 20);
            EXPECT_THROW(allocate(2 << 20), std::bad_alloc);
            EXPECT_EQ(inner.refused(), 2u << 20);
        }
        EXPECT_EQ(bound.refused(), (1u << 20) + 1);
        EXPECT_THROW(allocate(2 << 20), std::bad_alloc);
    }
    EXPECT_NO_THROW(allocate(4 << 20));
}

}  // namespace
}  // namespace velmar::utils
