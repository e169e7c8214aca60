#pragma once
// Feeds arbitrary bytes to the image-sequence reader as a whole file, reading every group.
// Refusals are exceptions, caught here; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_sequence_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
