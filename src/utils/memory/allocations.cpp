/*
 * Routes the replaced operator new through an optional process-wide hook and a per-thread size
 * bound before malloc. AllocationBound objects save the thread's bound and refused size and put
 * them back, so they must end in reverse order on the thread that made them.
 */
#include "utils/memory/allocations.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<velmar::utils::AllocationHook> allocation_hook{nullptr};
thread_local std::size_t allocation_bound = std::numeric_limits<std::size_t>::max();
thread_local std::size_t largest_refused = 0;

}  // namespace

namespace velmar::utils {

void set_allocation_hook(AllocationHook hook) { allocation_hook.store(hook); }

AllocationBound::AllocationBound(std::size_t bytes) : outer_bound_(allocation_bound), outer_refused_(largest_refused) {
    // An inner bound can only tighten: 100 inside an outer 50 stays 50.
    allocation_bound = bytes < outer_bound_ ? bytes : outer_bound_;
    largest_refused = 0;
}

AllocationBound::~AllocationBound() {
    allocation_bound = outer_bound_;
    largest_refused = outer_refused_;
}

std::size_t AllocationBound::refused() const { return largest_refused; }

}  // namespace velmar::utils

void* operator new(std::size_t size) {
    // Runs before the bound check, so refused sizes are seen too. A hook that itself uses operator
    // new enters here again.
    if (const auto hook = allocation_hook.load(std::memory_order_relaxed)) hook(size);
    if (size > allocation_bound) {
        if (size > largest_refused) largest_refused = size;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
