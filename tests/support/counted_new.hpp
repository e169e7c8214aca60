#pragma once
// Replaces the process's operator new and delete (link the object library velmar_test_counted_new
// into an executable of its own): every operator new passes its size to the hook, once one is set,
// on the allocating thread.
#include <cstddef>

namespace velmar::test {

using AllocationHook = void (*)(std::size_t size);
void set_allocation_hook(AllocationHook hook);

}  // namespace velmar::test
