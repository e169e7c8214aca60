#pragma once
// The process's malloc settings for a renderer that frees and remakes large frames every tick.

namespace velmar::utils {

// Keeps freed memory in the heap instead of handing it back to the system, and serves blocks up to
// heap_mmap_threshold from the heap instead of fresh mappings. Setting the trim threshold alone
// also freezes glibc's mmap threshold at 128 KiB, so every larger block would be a new mapping.
// True when malloc took both settings.
bool keep_freed_memory();

inline constexpr unsigned long heap_trim_threshold = 1UL << 30;
// glibc's own ceiling for its dynamic threshold on 64-bit: a 2400 x 1800 RGBA frame fits below it.
inline constexpr unsigned long heap_mmap_threshold = 32UL << 20;

}  // namespace velmar::utils
