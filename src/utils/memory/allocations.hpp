#pragma once
// The process's operator new and delete (over malloc and free), replaced by this library in every
// executable that links it: a hook may watch every allocation, and a thread may refuse single
// allocations above a bound (std::bad_alloc), which keeps a reader of outside data from asking for
// memory the machine does not have.
#include <cstddef>

namespace velmar::utils {

// Called with every operator new's size, on the allocating thread, once set; nullptr removes it.
using AllocationHook = void (*)(std::size_t size);
void set_allocation_hook(AllocationHook hook);

// While it lives, an operator new above `bytes` on this thread throws std::bad_alloc. Nests: the
// outer bound comes back when the inner one ends.
class AllocationBound {
public:
    explicit AllocationBound(std::size_t bytes);
    ~AllocationBound();
    AllocationBound(const AllocationBound&) = delete;
    AllocationBound& operator=(const AllocationBound&) = delete;

    // The largest size refused under this bound; 0 while none was.
    std::size_t refused() const;

private:
    std::size_t outer_bound_;
    std::size_t outer_refused_;
};

}  // namespace velmar::utils
