#pragma once
// Feeds arbitrary bytes to the pointer-file reader as a "<root stem>.wbkt" file, then places each
// member it names under the root. Refusals are exceptions, caught here; a member placed outside
// the root, or any other fault, is not.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_pointer_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
