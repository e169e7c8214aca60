#pragma once
// The process's malloc settings for a renderer that frees and remakes large frames every tick.
#include <functional>

namespace velmar::utils {

// Keeps freed memory in the heap instead of handing it back to the system, and serves blocks up to
// heap_mmap_threshold from the heap instead of fresh mappings. Setting the trim threshold alone
// also freezes glibc's mmap threshold at 128 KiB, so every larger block would be a new mapping.
// Threads other than the first allocate from arenas of their own, and glibc hands back a whole heap
// of such an arena once its top is free, whatever the trim threshold: a GL thread whose driver frees
// its binning memory after every frame faulted tens of MiB in again each frame. A top pad of one
// such heap keeps them. True when malloc took all three settings.
bool keep_freed_memory();

// For the end of something large (a recording's encoder and frames): runs `release` with the heap
// set to hand freed memory back at once, then hands back what is free anywhere and keeps freed
// memory again if it did before. Under keep_freed_memory a thread arena keeps a top pad's worth of
// what its thread freed, and malloc_trim leaves such tops alone.
void return_freed_memory(const std::function<void()>& release = {});

inline constexpr unsigned long heap_trim_threshold = 1UL << 30;
// glibc's own ceiling for its dynamic threshold on 64-bit: a 2400 x 1800 RGBA frame fits below it.
inline constexpr unsigned long heap_mmap_threshold = 32UL << 20;
// The size of a thread arena's heap on 64-bit (twice the largest dynamic mmap threshold).
inline constexpr unsigned long heap_top_pad = 64UL << 20;

}  // namespace velmar::utils
