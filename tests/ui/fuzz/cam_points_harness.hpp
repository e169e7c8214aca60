#pragma once
// Feeds arbitrary bytes to the camera-points reader as the text of "Cam_Points.json". What it
// reads must write and read back unchanged; a refusal is an exception, caught here; anything else
// (a sanitizer report, a point that does not come back) is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_camera_points_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
