/*
 * Reads, writes and copies textures directly on the device's immediate context, and passes sampler
 * and texture creation on to the device's managers. The transfers find the Direct3D resource by
 * texture id and then hold group.mutex while they use the immediate context, which Direct3D does
 * not let several threads use at once. Updates first reallocate a texture whose size differs from
 * the image, before they take that lock.
 */
#include "backend/immediate_context.hpp"

#include "backend/device.hpp"
#include "backend/device_logger.hpp"
#include "backend/texture_transfers.hpp"

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

ImageList to_list(std::vector<utils::Image>&& images) {
    ImageList list;
    list.reserve(images.size());
    // Each image is moved to its own allocation, so the pixel data need not be duplicated and the
    // order stays the same.
    for (auto& image : images) list.push_back(std::make_unique<utils::Image>(std::move(image)));
    return list;
}

// Compares the width and height of the top mip level; format and level count play no part.
bool same_size(ID3D11Texture2D* texture, const utils::Image& image) {
    D3D11_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    return d.Width == image.meta.size.width && d.Height == image.meta.size.height;
}

}  // namespace

ImageList ImmediateContextImpl::read_image_view(const ImageView& view) {
    auto resource = device_->textures.resource(view.texture->id);
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    // The list is built before the guard is destroyed, so the whole read runs under the lock.
    return to_list(tex_utils::read_texture(resource.get(), group.device.get(), group.immediate.get(), view.level));
}

ImageList ImmediateContextImpl::read_sub_image_view(const ImageView& view, const SubImageOffset& offset,
                                                    const std::uint32_t& width, const std::uint32_t& height,
                                                    const std::uint32_t& depth) {
    if (view.texture->target != texture::target_type::texture_2d) {
        device_logger()->warn("Read Sub Texture not implmented for types other than texture 2D");
        return {};
    }
    auto resource = device_->textures.resource(view.texture->id);
    auto& group = device_->group;
    std::vector<utils::Image> slices;
    {
        // Only the read needs the immediate context. The cropping below works on the images
        // already read, so other users of the context do not wait for it.
        std::lock_guard lock(group.mutex);
        slices = tex_utils::read_texture(resource.get(), group.device.get(), group.immediate.get(), view.level);
    }
    ImageList out;
    // offset.z and depth select whole slices: offset 1 with depth 2 copies slices 1 and 2. A slice
    // past the end throws std::out_of_range from at, and a depth of 0 gives an empty list.
    for (std::uint32_t i = offset.z; i < offset.z + depth; ++i) {
        out.push_back(std::make_unique<utils::Image>(copy_sub_image(slices.at(i), offset.x, offset.y, width, height)));
    }
    return out;
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) {
    auto& textures = device_->textures;
    auto resource = textures.resource(texture->id);
    if (!same_size(resource.get(), image)) {
        // reallocation_task returns a callable, and the trailing parentheses run it right here.
        // The texture keeps its id, so the resource has to be looked up again before the copy.
        tex_utils::reallocation_task(textures, texture->id, image.meta)();
        resource = textures.resource(texture->id);
    }
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    tex_utils::copy_image_to_texture(image, group.device.get(), group.immediate.get(), resource.get());
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) {
    auto& textures = device_->textures;
    auto resource = textures.resource(texture->id);
    // The first face stands for the others: its size decides whether to reallocate, and its
    // metadata describes the new texture.
    if (!same_size(resource.get(), faces.faces[0])) {
        tex_utils::reallocation_task(textures, texture->id, faces.faces[0].meta)();
        resource = textures.resource(texture->id);
    }
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    tex_utils::copy_faces_to_texture(faces.faces, group.device.get(), group.immediate.get(), resource.get());
}

// The upload only reads the pixels, so the rvalue overloads forward to the const ones and the
// caller's data is not moved from.
void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) {
    update_texture(texture, static_cast<const CubeFaces&>(faces));
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) {
    update_texture(texture, static_cast<const utils::Image&>(image));
}

bool ImmediateContextImpl::copy_image_view(const ImageView& source, const ImageView& target) {
    auto& textures = device_->textures;
    auto src = textures.resource(source.texture->id);
    auto dst = textures.resource(target.texture->id);
    // Checked before the lock and the copy, so the target is untouched when this throws.
    if (source.texture->views.empty()) throw std::out_of_range("invalid vector subscript");
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    // The copy goes to the target level's origin, and the null box selects the entire source
    // level.
    tex_utils::copy_texture_region(group.immediate.get(), dst.get(), target.level, 0, 0, 0, src.get(), source.level,
                                   nullptr);
    return true;
}

std::shared_ptr<Sampler> ImmediateContextImpl::create_sampler(const SamplerDesc& desc) {
    return device_->samplers.create_sampler(desc);
}

void ImmediateContextImpl::update_sampler(std::uint32_t sampler_id, const SamplerDesc& desc) {
    device_->samplers.update_sampler(static_cast<std::int32_t>(sampler_id), desc);
}

std::shared_ptr<Texture> ImmediateContextImpl::create_texture(const std::string& name, const TextureDesc& info,
                                                              bool render_target_only) {
    auto& textures = device_->textures;
    const auto layout = info.meta.format.layout;
    // Depth layouts are decided first, so render_target_only has no effect on them.
    if (layout == utils::pixel::Layout::Depth || layout == utils::pixel::Layout::DepthStencil) {
        return textures.create_depth_texture(name, info);
    }
    return render_target_only ? textures.create_render_target(name, info) : textures.create_render_texture(name, info);
}

}  // namespace velmar::backend
