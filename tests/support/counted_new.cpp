/*
 * Replaces the global operator new and delete with malloc and free, telling an optional hook the
 * size of each request.
 */
#include "support/counted_new.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<velmar::test::AllocationHook> allocation_hook{nullptr};

}  // namespace

void velmar::test::set_allocation_hook(AllocationHook hook) { allocation_hook.store(hook); }

void* operator new(std::size_t size) {
    // The hook runs inside the allocation, so it would be entered again if it used operator new
    // itself.
    if (const auto hook = allocation_hook.load(std::memory_order_relaxed)) hook(size);
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
