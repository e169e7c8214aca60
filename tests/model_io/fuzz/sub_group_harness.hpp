#pragma once
// Feeds arbitrary bytes to the scene model's sub-group import from memory, over the headless
// render back end and a scene of its own. Refusals are exceptions, caught here (the back end's
// import command reports them); anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void import_sub_group_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
