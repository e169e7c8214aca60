/*
 * Makes the GPU device with the render system on top of it, and gives application code textures,
 * samplers and meshes as wrappers around device resources. The three texture creators differ only
 * in the description they fill in; one shared helper makes the texture, supplies a sampler if none
 * came and picks the wrapper class by target. Each wrapper is handed the device as a raw pointer,
 * which gives it no share in the device's ownership.
 */
#include "backend/system/render_backend.hpp"

#include "backend/graph/device_factory.hpp"
#include "backend/core/device_context.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/wrappers/texture_wraps.hpp"

namespace velmar::backend {

// The parameter hides the member and is empty once moved from, so the render system has to be
// built from `this->device`.
RenderBackend::RenderBackend(std::unique_ptr<Device> device, const RenderSystem::StartConfig& config)
    : device(std::move(device)), render_system_(*this->device, config) {}

RenderBackend::~RenderBackend() {
    // A destructor's body runs before its members are destroyed, so the queue is dropped while the
    // render system and its screens still exist.
    if (auto* dx11 = dynamic_cast<DeviceDX11*>(device.get())) dx11->drop_queued_drawing();
}

std::shared_ptr<ITextureWrapper> RenderBackend::make_texture(const std::string& name, const TextureDesc& desc,
                                                           std::shared_ptr<ISamplerWrap> sampler) {
    auto context = device->create_immediate_context();
    auto texture = context->create_texture(name, desc, false);
    if (!sampler) sampler = create_sampler(SamplerDesc{});
    // The static casts in the 2D and cube-map creators rely on this choice: any target other than
    // texture_2d gets the cube wrapper.
    if (desc.target == texture::target_type::texture_2d)
        return std::make_shared<impl::Texture2DWrapImpl>(device.get(), std::move(texture), std::move(sampler));
    return std::make_shared<impl::TextureCubeWrapImpl>(device.get(), std::move(texture), std::move(sampler));
}

std::shared_ptr<ITextureWrapper> RenderBackend::create_texture(const TextureDesc& desc, std::string_view name) {
    return make_texture(std::string(name), desc, nullptr);
}

std::shared_ptr<ITexture2DWrap> RenderBackend::create_texture_2d(const TextureInfo& info,
                                                                 std::shared_ptr<ISamplerWrap> sampler) {
    TextureDesc desc;
    desc.meta = info.meta;
    return std::static_pointer_cast<impl::Texture2DWrapImpl>(make_texture(info.name, desc, std::move(sampler)));
}

std::shared_ptr<ITextureCubeMapWrap> RenderBackend::create_cube_texture(const TextureInfo& info,
                                                                        std::shared_ptr<ISamplerWrap> sampler) {
    TextureDesc desc;
    desc.meta = info.meta;
    desc.target = texture::target_type::cube_map;
    return std::static_pointer_cast<impl::TextureCubeWrapImpl>(make_texture(info.name, desc, std::move(sampler)));
}

std::shared_ptr<ISamplerWrap> RenderBackend::create_sampler(const SamplerDesc& desc) {
    return std::make_shared<SamplerWrapImpl>(device.get(), device->create_immediate_context()->create_sampler(desc));
}

std::shared_ptr<MeshWrapper> RenderBackend::create_mesh(const Mesh::DrawMode& mode) {
    // The reference cast throws std::bad_cast on any other kind of device, where the destructor's
    // pointer cast just skips it.
    return std::make_shared<MeshWrapperImpl>(dynamic_cast<DeviceDX11&>(*device).meshes.create_mesh(mode), device.get());
}

std::unique_ptr<RenderBackend> create_render_backend(const RenderSystem::StartConfig& config) {
    return std::make_unique<RenderBackend>(create_device(), config);
}

}  // namespace velmar::backend
