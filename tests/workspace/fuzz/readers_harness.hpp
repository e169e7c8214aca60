#pragma once
// Feeds arbitrary bytes to the workspace readers over in-memory device objects. The first byte
// picks the reader: the table stream, the component and scene JSON, the mesh and sampler JSON,
// or the material and texture JSON. Errors are exceptions, caught here; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_workspace_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
