#pragma once
// A pass that samples a depth texture written by an earlier pass records the copy into a
// shader-readable twin in its own command list, so its draws read the depth as it is when the
// pass runs on the GPU, not as it was when the pass was recorded.
#include "backend/device_context.hpp"

#include <memory>

namespace velmar::backend {

class Device;
struct Texture;

// A shader-readable colour texture of the depth texture's size and bits (R16 for D16, R32F for
// D32F); other depth formats: excpt::InvalidConfigError "Depth Format has no Readable Twin".
std::shared_ptr<Texture> create_depth_readable_texture(Device& device, const Texture& depth);

// Records the copy of `depth` into `readable` on `context`, a begun deferred context. Sizes that
// differ, or a context of another kind: excpt::InvalidConfigError (logged on "backend").
void record_depth_copy(IDeviceContext<1>& context, const Texture& depth, const Texture& readable);

}  // namespace velmar::backend
