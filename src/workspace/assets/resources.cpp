/*
 * Forwards the creation of textures, meshes and samplers to the render back end, and pixel updates
 * to the texture handle itself. The back end is looked up on each call and not kept here, so a
 * call uses whichever one is installed at that moment. An update casts the handle to the cube map
 * or 2D interface first; a failed cast, which a null handle also gives, leaves nothing to do.
 */
#include "workspace/assets/resources.hpp"

#include "backend/system/render_backend.hpp"
#include "engine/core/render_backend_holder.hpp"

#include <string>

namespace velmar::vosk {

std::shared_ptr<backend::ITextureWrapper> IResources::create_texture(std::string_view name,
                                                                     const backend::TextureCreateDesc& desc) {
    return engine::require_render_backend().create_texture(desc, name);
}

std::shared_ptr<backend::MeshWrapper> IResources::create_mesh(const backend::Mesh::DrawMode& mode) {
    return engine::require_render_backend().create_mesh(mode);
}

std::shared_ptr<backend::ISamplerWrap> IResources::create_sampler(const backend::SamplerDesc& desc) {
    return engine::require_render_backend().create_sampler(desc);
}

}  // namespace velmar::vosk

namespace velmar::workspace {

void HandleResources::update_cube_texture(const std::shared_ptr<backend::ITextureWrapper>& texture,
                                          const std::array<utils::Image, 6>& faces) {
    if (auto cube = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture)) cube->update(faces);
}

void HandleResources::update_texture_2d(const std::shared_ptr<backend::ITextureWrapper>& texture,
                                        const utils::Image& image) {
    if (auto flat = std::dynamic_pointer_cast<backend::ITexture2DWrap>(texture)) flat->update(image);
}

}  // namespace velmar::workspace
