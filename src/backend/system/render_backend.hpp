#pragma once
// The process's GPU device with its render system and material manager. Members are destroyed in
// reverse order, so the device outlives both.
#include "backend/device/device.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/system/render_system.hpp"
#include "backend/core/sampler_desc.hpp"
#include "backend/core/texture_types.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::backend {

class ITextureWrapper;
class ITexture2DWrap;
class ITextureCubeMapWrap;
class ISamplerWrap;
class MeshWrapper;

// What the 2D and cube-map creators make a texture from: its name and level 0.
struct TextureInfo {
    std::string name;
    utils::ImageMetaData meta;
};

struct RenderBackend {
    RenderBackend(std::unique_ptr<Device> device, const RenderSystem::StartConfig& config);
    // The frames still queued are not drawn: their screens and windows go with the back end.
    ~RenderBackend();

    backend::RenderSystem& render_system() { return render_system_; }
    MaterialManager& material_manager() { return material_manager_; }

    // GPU resources for application code, made on the device's immediate context.
    std::shared_ptr<ITextureWrapper> create_texture(const TextureDesc& desc, std::string_view name);
    // One level of `info.meta`; `sampler` is attached as given, a new default one when empty.
    std::shared_ptr<ITexture2DWrap> create_texture_2d(const TextureInfo& info,
                                                      std::shared_ptr<ISamplerWrap> sampler = {});
    std::shared_ptr<ITextureCubeMapWrap> create_cube_texture(const TextureInfo& info,
                                                              std::shared_ptr<ISamplerWrap> sampler = {});
    std::shared_ptr<ISamplerWrap> create_sampler(const SamplerDesc& desc);
    std::shared_ptr<MeshWrapper> create_mesh(const Mesh::DrawMode& mode = Mesh::Triangles);

    std::unique_ptr<Device> device;

private:
    std::shared_ptr<ITextureWrapper> make_texture(const std::string& name, const TextureDesc& desc,
                                                  std::shared_ptr<ISamplerWrap> sampler);

    backend::RenderSystem render_system_;
    MaterialManager material_manager_;
};

// A failure in any step destroys what was built and reaches the caller unchanged.
std::unique_ptr<RenderBackend> create_render_backend(const RenderSystem::StartConfig& config);

}  // namespace velmar::backend
