#pragma once
// Feeds arbitrary bytes to the readers of the utilities: image decoding, and the engine
// configuration file. Refusals are exceptions, caught here; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void decode_image_bytes(const std::uint8_t* data, std::size_t size);
void read_engine_config_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
