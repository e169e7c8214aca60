#pragma once
// The workspace's view of the render back end's resources.
#include "backend/core/mesh.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/core/sampler_desc.hpp"
#include "backend/core/texture_handles.hpp"
#include "backend/core/texture_types.hpp"
#include "utils/images/image.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace velmar::workspace {

class IResources {
public:
    virtual ~IResources() = default;
    // A cube map when the description says so, else a 2D texture; no pixels uploaded.
    virtual std::shared_ptr<backend::ITextureWrapper> create_texture(std::string_view name,
                                                                     const backend::TextureCreateDesc& desc) = 0;
    // An empty mesh of that draw mode.
    virtual std::shared_ptr<backend::MeshWrapper> create_mesh(const backend::Mesh::DrawMode& mode) = 0;
    virtual std::shared_ptr<backend::ISamplerWrap> create_sampler(const backend::SamplerDesc& desc) = 0;
    // Each does nothing for a texture of the other kind.
    virtual void update_cube_texture(const std::shared_ptr<backend::ITextureWrapper>& texture,
                                     const std::array<utils::Image, 6>& faces) = 0;
    virtual void update_texture_2d(const std::shared_ptr<backend::ITextureWrapper>& texture,
                                   const utils::Image& image) = 0;
    // Copies of the handle, through which the JSON mesh records read and set the arrays.
    virtual std::shared_ptr<backend::MeshWrapper> mesh_data(const std::shared_ptr<backend::MeshWrapper>& mesh) = 0;
    virtual std::shared_ptr<backend::MeshWrapper> copy_handle(const std::shared_ptr<backend::MeshWrapper>& mesh) = 0;
    virtual std::vector<std::unique_ptr<utils::Image>> read_texture(
        const std::shared_ptr<backend::ITextureWrapper>& texture) = 0;
};

}  // namespace velmar::workspace

namespace velmar::workspace {

// The operations that work on the handle they are given, whoever creates the handles.
class HandleResources : public IResources {
public:
    void update_cube_texture(const std::shared_ptr<backend::ITextureWrapper>& texture,
                             const std::array<utils::Image, 6>& faces) override;
    void update_texture_2d(const std::shared_ptr<backend::ITextureWrapper>& texture,
                           const utils::Image& image) override;
    std::shared_ptr<backend::MeshWrapper> mesh_data(const std::shared_ptr<backend::MeshWrapper>& mesh) override {
        return mesh;
    }
    std::shared_ptr<backend::MeshWrapper> copy_handle(const std::shared_ptr<backend::MeshWrapper>& mesh) override {
        return mesh;
    }
    std::vector<std::unique_ptr<utils::Image>> read_texture(
        const std::shared_ptr<backend::ITextureWrapper>& texture) override {
        return texture->read();
    }
};

}  // namespace velmar::workspace

namespace velmar::vosk {

// Every creation goes to the installed render back end; throws std::runtime_error
// "No Render Backend" without one.
class IResources final : public workspace::HandleResources {
public:
    std::shared_ptr<backend::ITextureWrapper> create_texture(std::string_view name,
                                                             const backend::TextureCreateDesc& desc) override;
    std::shared_ptr<backend::MeshWrapper> create_mesh(const backend::Mesh::DrawMode& mode) override;
    std::shared_ptr<backend::ISamplerWrap> create_sampler(const backend::SamplerDesc& desc) override;
};

}  // namespace velmar::vosk
