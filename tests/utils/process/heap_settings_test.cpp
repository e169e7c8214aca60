#include "utils/process/heap_settings.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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

// A thread that frees what it allocated (as a GL thread's driver does after every frame) must keep
// that memory in its arena, not hand back whole heaps to fault in again on the next frame.
TEST(HeapSettings, AThreadKeepsTheHeapsItFreed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
#endif
    ASSERT_TRUE(velmar::utils::keep_freed_memory());
    constexpr std::size_t block = std::size_t{1} << 20, blocks = 160;  // more than two arena heaps
    std::size_t peak = 0, after = 0;
    std::thread([&] {
        std::vector<void*> held;
        for (std::size_t i = 0; i < blocks; ++i) {
            held.push_back(std::malloc(block));
            if (held.back()) std::memset(held.back(), 1, block);
        }
        peak = mallinfo2().arena;
        // Last first, so the free space reaches each heap's top.
        for (auto it = held.rbegin(); it != held.rend(); ++it) std::free(*it);
        after = mallinfo2().arena;
    }).join();
    EXPECT_GE(after, peak) << (peak - after) / block << " MiB handed back";
}

}  // namespace
