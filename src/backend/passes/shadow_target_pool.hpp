#pragma once
// Shadow targets of one light-pass builder, reused from frame to frame: handed out until the
// next recycle, kept until the pool goes.
#include "backend/core/texture_types.hpp"

#include <memory>
#include <vector>

namespace velmar::backend {

class Device;

class ShadowTargetPool {
public:
    explicit ShadowTargetPool(Device& device) : device_(&device) {}

    // The first idle texture of the same level-0 description, target and samples; else a new
    // "Sample Inter Tex" (a depth one that shaders can sample).
    std::shared_ptr<Texture> acquire(const TextureDesc& desc);
    // Every handed-out texture back to the end of the idle list, in order.
    void recycle();

    std::size_t idle_count() const { return idle_.size(); }
    std::size_t handed_out_count() const { return handed_out_.size(); }

private:
    Device* device_;
    std::vector<std::shared_ptr<Texture>> idle_;
    std::vector<std::shared_ptr<Texture>> handed_out_;
};

}  // namespace velmar::backend
