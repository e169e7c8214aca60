#include "utils/heap_settings.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// Blocks between glibc's fixed 128 KiB mapping threshold and the frame sizes the renderer frees
// and remakes every tick must come from the heap, not from a fresh mapping each time.
TEST(HeapSettings, LargeBlocksComeFromTheHeapAfterKeepingFreedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
#endif
    ASSERT_TRUE(velmar::utils::keep_freed_memory());
    for (const std::size_t size : {std::size_t{256} << 10, std::size_t{8} << 20, std::size_t{17} << 20}) {
        const auto before = mallinfo2().hblkhd;
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, size);
        EXPECT_EQ(mallinfo2().hblkhd, before) << size << " bytes were mapped on their own";
        std::free(block);
    }
}

}  // namespace
