#pragma once
// Changes the render system cannot see in what a frame reads (picture content written into a
// texture or a mesh, a window message) wake the next frame from any thread.
#include <cstdint>

namespace velmar::backend {

void wake_frame() noexcept;
// Grows by one with every wake_frame; the render system draws when it moved since its last look.
std::uint64_t frame_wakes() noexcept;

}  // namespace velmar::backend
