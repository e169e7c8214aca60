#pragma once
// The process's malloc settings for a renderer that frees and remakes large frames every tick.

namespace velmar::utils {

// Keeps freed memory in the heap instead of handing it back to the system, and serves blocks up to
// heap_mmap_threshold from the heap instead of fresh mappings. Setting the trim threshold alone
// also freezes glibc's mmap threshold at 128 KiB, so every larger block would be a new mapping.
// Threads other than the first allocate from arenas of their own, and glibc hands back a whole heap
// of such an arena once its top is free, whatever the trim threshold: a GL thread whose driver frees
// its binning memory after every frame faulted tens of MiB in again each frame. A top pad of one
// such heap keeps them. True when malloc took all three settings.
bool keep_freed_memory();

// Hands the heap's free pages back to the system at once, whatever the trim threshold: for the end
// of a rare large job (an import, a recording) whose memory would otherwise stay resident.
void release_freed_memory();

inline constexpr unsigned long heap_trim_threshold = 1UL << 30;
// glibc's own ceiling for its dynamic threshold on 64-bit: a 2400 x 1800 RGBA frame fits below it.
inline constexpr unsigned long heap_mmap_threshold = 32UL << 20;
// The size of a thread arena's heap on 64-bit (twice the largest dynamic mmap threshold).
inline constexpr unsigned long heap_top_pad = 64UL << 20;

}  // namespace velmar::utils
