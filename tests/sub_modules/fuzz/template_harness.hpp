#pragma once
// Feeds arbitrary bytes to the 2D-template readers: the template text block of a workspace's
// table stream, and a template's source-wrapper JSON with the property text inside it. What a
// reader takes must write and read back the same; refusals are false results or exceptions,
// caught here; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_template_block_bytes(const std::uint8_t* data, std::size_t size);
void read_source_wrap_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
