#pragma once
// The editor's asset facade: small stores over the current workspace's textures, samplers,
// materials and meshes. Every call goes through to the workspace manager or the render back end
// when it runs. The media objects' creator wrap and the recorders' streamer store stay on the
// back end: this library reaches the media only through IMediaAssets.
#include "backend/passes/material_manager.hpp"
#include "backend/core/texture_types.hpp"
#include "utils/images/image.hpp"
#include "workspace/folder/workspace_holder.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace velmar::assets {

using TextureHandle = std::shared_ptr<backend::ITextureWrapper>;
using MaterialRef = std::weak_ptr<backend::Material>;

struct AssetContext {
    // The render back end's material manager, as the default-material maker gives it.
    std::function<backend::MaterialManager*()> material_manager;
    workspace::WorkSpaceHolder& workspace;
};

class ITextureStore {
public:
    virtual ~ITextureStore() = default;
    // Six images, the faces in order; an empty list throws std::out_of_range "invalid vector subscript".
    virtual TextureHandle create_cube_texture(std::string_view name, const std::vector<utils::Image>& images) = 0;
    virtual void add_texture(const TextureHandle& texture) = 0;
    // An RGBA8 texture of the file, its rows bottom first.
    virtual void import_texture(const std::string& path, std::string_view name) = 0;
    virtual TextureHandle create_texture(std::string_view name, const backend::TextureCreateDesc& desc) = 0;
    virtual void remove_texture(const TextureHandle& texture) = 0;
    virtual std::vector<TextureHandle> textures() = 0;
};

class ISamplerStore {
public:
    virtual ~ISamplerStore() = default;
    virtual void update_sampler(const std::shared_ptr<backend::ISamplerWrap>& sampler, const backend::SamplerDesc& desc) = 0;
};

class IMaterialStore {
public:
    virtual ~IMaterialStore() = default;
    // Every material of the manager; throws std::bad_function_call without a manager function.
    virtual std::vector<MaterialRef> materials() = 0;
    virtual void add_material(std::string_view name) = 0;
    virtual void rename_material(const MaterialRef& material, std::string_view name) = 0;
    virtual std::shared_ptr<backend::ISamplerWrap> create_sampler(const MaterialRef& material, const TextureHandle& texture) = 0;
    // Clears the ambient, diffuse and specular slots that hold a texture of that name.
    virtual void remove_texture(const MaterialRef& material, std::string_view texture_name) = 0;
    virtual void remove_material(const MaterialRef& material) = 0;
};

class IMeshStore {
public:
    virtual ~IMeshStore() = default;
    // The workspace's mesh store in store order, which the assets panel lists by name.
    virtual std::vector<std::shared_ptr<backend::MeshWrapper>> meshes() = 0;
};

class AssetsManager;
// Throws std::runtime_error "No Render Backend" from the operations that need one.
std::unique_ptr<AssetsManager> create_assets_manager(std::function<backend::MaterialManager*()> material_manager,
                                                     workspace::WorkSpaceHolder& workspace);
void destroy_assets_manager(std::unique_ptr<AssetsManager> manager);

class AssetsManager {
public:
    AssetsManager(std::function<backend::MaterialManager*()> material_manager, workspace::WorkSpaceHolder& workspace);
    ~AssetsManager();

    ITextureStore& texture_store() { return *textures_; }
    ISamplerStore& sampler_store() { return *samplers_; }
    IMaterialStore& material_store() { return *materials_; }
    IMeshStore& mesh_store() { return *meshes_; }
    workspace::IMediaAssets& media_assets() { return context_.workspace.get_media_assets(); }

private:
    AssetContext context_;
    std::unique_ptr<ITextureStore> textures_;
    std::unique_ptr<ISamplerStore> samplers_;
    std::unique_ptr<IMaterialStore> materials_;
    std::unique_ptr<IMeshStore> meshes_;
};

}  // namespace velmar::assets
