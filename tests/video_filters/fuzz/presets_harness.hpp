#pragma once
// Feeds arbitrary bytes to the filter-preset readers over the plug-ins of this build. The first
// byte picks the reader: a preset file applied to a scene of template surfaces, the default-preset
// file, or the settings JSON of one plug-in's filter ("Crop Filter", "Crop Filter 2", "Color
// Filter"). Every filter read is then run over a small frame, as the next rendered frame would.
// What a reader takes must write and read back the same; refusals are exceptions, caught here;
// anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_filter_preset_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
