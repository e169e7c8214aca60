/*
 * Hands out textures from two lists: acquire moves a matching idle one to the handed-out list, or
 * creates one and records it there, and recycle moves the whole handed-out list back. A texture
 * sits in one list at a time, so two acquires between recycles cannot return the same one.
 */
#include "backend/passes/shadow_target_pool.hpp"

#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"

#include <algorithm>

namespace velmar::backend {

namespace {

bool matches(const Texture& texture, const TextureDesc& desc) {
    if (texture.views.empty()) return false;
    const auto& meta = texture.views.front().meta;
    return meta.size == desc.meta.size && meta.format == desc.meta.format && meta.steps == desc.meta.steps &&
           texture.target == desc.target && texture.samples == desc.samples;
}

}  // namespace

std::shared_ptr<Texture> ShadowTargetPool::acquire(const TextureDesc& desc) {
    auto found = std::find_if(idle_.begin(), idle_.end(), [&](const auto& t) { return matches(*t, desc); });
    if (found != idle_.end()) {
        handed_out_.push_back(std::move(*found));
        // The move above left a null pointer in this slot; it has to go before the next search
        // dereferences it.
        idle_.erase(found);
        return handed_out_.back();
    }
    const auto layout = desc.meta.format.layout;
    const bool depth = layout == utils::pixel::Layout::Depth || layout == utils::pixel::Layout::DepthStencil;
    // A shadow map's depth is sampled by its light pass as it is.
    auto* dx = depth ? dynamic_cast<DeviceDX11*>(device_) : nullptr;
    // A colour format, or a device other than DeviceDX11, leaves dx null and takes the general
    // path.
    auto texture = dx ? dx->textures.create_sampled_depth_texture("Sample Inter Tex", desc)
                      : device_->create_immediate_context()->create_texture("Sample Inter Tex", desc, false);
    handed_out_.push_back(texture);
    return texture;
}

void ShadowTargetPool::recycle() {
    for (auto& texture : handed_out_) idle_.push_back(std::move(texture));
    handed_out_.clear();
}

}  // namespace velmar::backend
