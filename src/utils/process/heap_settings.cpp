/*
 * Switches malloc between keeping freed memory and handing it back, with keeping recording which
 * mode return_freed_memory must restore.
 */
#include "utils/process/heap_settings.hpp"

#include <malloc.h>

#include <atomic>
#include <mutex>

namespace velmar::utils {
namespace {

std::atomic<bool> keeping{false};
std::mutex releasing;  // one release at a time: each restores the settings it found

}  // namespace

bool keep_freed_memory() {
    keeping = true;
    const bool trim = mallopt(M_TRIM_THRESHOLD, static_cast<int>(heap_trim_threshold)) == 1;
    const bool pad = mallopt(M_TOP_PAD, static_cast<int>(heap_top_pad)) == 1;
    // mallopt comes before the && so that this setting is applied even if an earlier one failed.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(heap_mmap_threshold)) == 1 && trim && pad;
}

void return_freed_memory(const std::function<void()>& release) {
    std::lock_guard lock(releasing);
    const bool kept = keeping;
    if (kept) {
        // Both must be 0 before release runs, so that its frees can shrink the heap.
        mallopt(M_TOP_PAD, 0);
        mallopt(M_TRIM_THRESHOLD, 0);
    }
    if (release) release();
    malloc_trim(0);
    if (kept) keep_freed_memory();
}

}  // namespace velmar::utils
