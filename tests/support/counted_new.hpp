#pragma once
// The process's operator new and delete of utils/memory (link the object library
// velmar_test_counted_new into an executable of its own): every operator new passes its size to
// the hook, once one is set, on the allocating thread.
#include "utils/memory/allocations.hpp"

namespace velmar::test {

using utils::AllocationHook;
using utils::set_allocation_hook;

}  // namespace velmar::test
