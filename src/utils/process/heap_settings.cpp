#include "utils/process/heap_settings.hpp"

#include <malloc.h>

namespace velmar::utils {

bool keep_freed_memory() {
    const bool trim = mallopt(M_TRIM_THRESHOLD, static_cast<int>(heap_trim_threshold)) == 1;
    const bool pad = mallopt(M_TOP_PAD, static_cast<int>(heap_top_pad)) == 1;
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(heap_mmap_threshold)) == 1 && trim && pad;
}

void release_freed_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace velmar::utils
