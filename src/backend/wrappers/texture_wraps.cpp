/*
 * Carries out the handles' updates and reads through the device's immediate context, and finds the
 * GPU objects behind a handle by its dynamic type.
 */
#include "backend/wrappers/texture_wraps.hpp"

#include "backend/core/device_context.hpp"
#include "backend/core/frame_wake.hpp"

namespace velmar::backend {

void SamplerWrapImpl::update(const SamplerDesc& desc) {
    device->create_immediate_context()->update_sampler(id(), desc);
}

namespace impl {

// The body is visible only here, so it exists just for the interfaces instantiated below. It reads
// the first view alone, for a cube map too.
template <class Interface>
std::vector<std::unique_ptr<utils::Image>> TextureWrapBase<Interface>::read() {
    if (texture->views.empty()) throw std::out_of_range("invalid vector subscript");
    return device->create_immediate_context()->read_image_view(texture->views[0]);
}

template class TextureWrapBase<ITexture2DWrap>;
template class TextureWrapBase<ITextureCubeMapWrap>;

void Texture2DWrapImpl::update(const utils::Image& image) {
    device->create_immediate_context()->update_texture(texture, image);
    // Called after the update, so whatever it sets going comes after the new image was handed
    // over.
    wake_frame();
}

void TextureCubeWrapImpl::update(const std::array<utils::Image, 6>& faces) {
    device->create_immediate_context()->update_texture(texture, CubeFaces{faces.data()});
    wake_frame();
}

}  // namespace impl

std::shared_ptr<Texture> gpu_texture(const std::shared_ptr<ITextureWrapper>& handle) {
    if (auto* flat = dynamic_cast<const impl::TextureWrapBase<ITexture2DWrap>*>(handle.get())) return flat->texture;
    if (auto* cube = dynamic_cast<const impl::TextureWrapBase<ITextureCubeMapWrap>*>(handle.get()))
        return cube->texture;
    return {};
}

// The sampler's own type decides, not the texture handle's. No handle, no sampler and a foreign
// sampler all end in the empty result.
std::shared_ptr<Sampler> gpu_sampler(const std::shared_ptr<ITextureWrapper>& handle) {
    auto wrap = handle ? handle->get_sampler() : nullptr;
    if (auto* impl = dynamic_cast<const SamplerWrapImpl*>(wrap.get())) return impl->sampler;
    return {};
}

}  // namespace velmar::backend
