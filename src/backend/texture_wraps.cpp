/*
 * Forwards sampler and texture updates, and reads of a texture's images, to the device's immediate
 * context.
 */
#include "backend/texture_wraps.hpp"

#include "backend/device_context.hpp"

namespace velmar::backend {

void SamplerWrapImpl::update(const SamplerDesc& desc) {
    device->create_immediate_context()->update_sampler(id(), desc);
}

namespace impl {

template <class Interface>
std::vector<std::unique_ptr<utils::Image>> TextureWrapBase<Interface>::read() {
    // Tested first because operator[] on an empty vector is undefined rather than an exception.
    if (texture->views.empty()) throw std::out_of_range("invalid vector subscript");
    return device->create_immediate_context()->read_image_view(texture->views[0]);
}

// The body of read() is visible in this source file alone, so these instantiations supply it to
// other translation units.
template class TextureWrapBase<ITexture2DWrap>;
template class TextureWrapBase<ITextureCubeMapWrap>;

void Texture2DWrapImpl::update(const utils::Image& image) {
    device->create_immediate_context()->update_texture(texture, image);
}

void TextureCubeWrapImpl::update(const std::array<utils::Image, 6>& faces) {
    device->create_immediate_context()->update_texture(texture, CubeFaces{faces.data()});
}

}  // namespace impl

}  // namespace velmar::backend
