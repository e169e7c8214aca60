/*
 * Builds two 1 x 1 textures with samplers on demand and returns references into the owning object.
 * One mutex covers both slots and is held through test and creation, so two threads asking at once
 * cannot fill a slot twice.
 */
#include "backend/device/binder_placeholders.hpp"

#include "backend/core/device_context.hpp"
#include "utils/images/pixel_format.hpp"

namespace velmar::backend {

namespace {

const Placeholder& make_once(Placeholder& slot, IDeviceContext<0>& context, const char* name,
                             const utils::pixel::Format& format) {
    if (!slot.texture) {
        const TextureDesc desc{false, utils::ImageMetaData(utils::ImgSize{1, 1}, format),
                               texture::target_type::texture_2d, texture::sample_bits::x1};
        // Texture and sampler are gathered in a local first: if either call throws, the slot stays
        // empty and the next request starts over.
        Placeholder made{context.create_texture(name, desc, false), context.create_sampler(SamplerDesc{})};
        slot = std::move(made);
    }
    return slot;
}

}  // namespace

const Placeholder& BinderPlaceholders::blank(IDeviceContext<0>& context) {
    std::lock_guard lock(mutex_);
    return make_once(blank_, context, "Blank Texture", utils::pixel::RGBA8);
}

const Placeholder& BinderPlaceholders::shadow(IDeviceContext<0>& context) {
    std::lock_guard lock(mutex_);
    return make_once(shadow_, context, "Shadow Texture", utils::pixel::D24S8);
}

}  // namespace velmar::backend
