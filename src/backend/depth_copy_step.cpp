/*
 * Gives a depth texture a colour twin of the same bit width and copies one into the other from a
 * command list. The twin comes from an immediate context when it is created, while the copy goes
 * onto the deferred context of the pass that needs it. Both entry points log a message before they
 * throw it.
 */
#include "backend/depth_copy_step.hpp"

#include "backend/backend_errors.hpp"
#include "backend/backend_logger.hpp"
#include "backend/deferred_context.hpp"
#include "backend/device.hpp"

namespace velmar::backend {

namespace {

[[noreturn]] void fail(const char* message) {
    backend_logger()->error("{}", message);
    throw excpt::InvalidConfigError(message);
}

}  // namespace

std::shared_ptr<Texture> create_depth_readable_texture(Device& device, const Texture& depth) {
    const utils::ImageMetaData& meta = depth.views.at(0).meta;
    utils::pixel::Format format;
    if (meta.format == utils::pixel::D32F)
        format = utils::pixel::R32F;
    else if (meta.format == utils::pixel::D16)
        format = utils::pixel::R16;
    else
        fail("Depth Format has no Readable Twin");
    // The twin copies size, mip chain, target and sample count, because CopyResource needs them
    // equal on both sides; a depth texture with one level gives mip_maps = false.
    const TextureDesc desc{depth.mip_levels > 1, utils::ImageMetaData(meta.size, format), depth.target, depth.samples};
    return device.create_immediate_context()->create_texture(depth.name + " Readable", desc, false);
}

void record_depth_copy(IDeviceContext<1>& context, const Texture& depth, const Texture& readable) {
    auto* deferred = dynamic_cast<DeferredContextImpl*>(&context);
    if (!deferred) fail("Depth Copy needs a Deferred Context");
    // Only level 0 is compared, since the lower levels follow from its size and the level count.
    if (depth.views.at(0).meta.size != readable.views.at(0).meta.size || depth.mip_levels != readable.mip_levels)
        fail("Depth Copy Sizes Doesn't Match");
    DeviceDX11& device = deferred->device();
    const auto source = device.textures.resource(depth.id);
    const auto target = device.textures.resource(readable.id);
    deferred->deferred_context()->CopyResource(target.get(), source.get());
}

}  // namespace velmar::backend
