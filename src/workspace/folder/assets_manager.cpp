/*
 * Turns asset operations into calls on the render back end and the workspace holder. The stores
 * keep no assets: those for textures, materials and meshes share one AssetContext by reference and
 * look up what they need when called, so a result shows the state at that moment. New textures are
 * made by the back end and then added to the workspace, while materials are added through the
 * workspace but listed from the material manager. AssetsManager owns the context and the stores,
 * which must not outlive it.
 */
#include "workspace/folder/assets_manager.hpp"

#include "backend/wrappers/material.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/resources/texture_transfers.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/images/image_codec.hpp"

#include <stdexcept>
#include <string>

namespace velmar::assets {

namespace {

class TextureStore final : public ITextureStore {
public:
    explicit TextureStore(AssetContext& context) : context_(context) {}

    // An empty list and a list of one to five images fail with different exceptions, both before
    // the back end is touched. Images after the sixth are ignored, and the first one's meta
    // describes the whole cube.
    TextureHandle create_cube_texture(std::string_view name, const std::vector<utils::Image>& images) override {
        if (images.empty()) throw std::out_of_range("invalid vector subscript");
        if (images.size() < 6) throw std::invalid_argument("Cube Map Needs Six Images");
        // Before the texture exists: faces that make no cube leave nothing behind.
        backend::tex_utils::check_face_images(images.data(), 6);
        backend::TextureCreateDesc desc;
        desc.meta = images[0].meta;
        desc.target = backend::texture::target_type::cube_map;
        auto texture = engine::require_render_backend().create_texture(desc, name);
        context_.workspace.add_texture(texture);
        if (auto cube = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture)) {
            std::array<utils::Image, 6> faces;
            std::copy_n(images.begin(), 6, faces.begin());
            cube->update(faces);
        }
        return texture;
    }

    void add_texture(const TextureHandle& texture) override { context_.workspace.add_texture(texture); }

    void import_texture(const std::string& path, std::string_view name) override {
        auto image = utils::load_image_file_rgba(path);
        // The flip reads from this copy while it writes to image, so no source row is overwritten
        // before it is used.
        const auto copy = image;
        utils::flip_vertical(copy, image);
        auto texture = engine::require_render_backend().create_texture_2d({std::string(name), image.meta});
        // Tested before the update dereferences it and before the workspace receives it.
        if (!texture) throw std::runtime_error("Texture Creation Failed");
        texture->update(image);
        context_.workspace.add_texture(texture);
        utils::app_logger()->info("Import Texture Pending");
    }

    TextureHandle create_texture(std::string_view name, const backend::TextureCreateDesc& desc) override {
        auto texture = engine::require_render_backend().create_texture(desc, name);
        context_.workspace.add_texture(texture);
        return texture;
    }

    void remove_texture(const TextureHandle& texture) override { context_.workspace.remove_texture(texture); }

    std::vector<TextureHandle> textures() override { return context_.workspace.dev_obj_stores().textures->items(); }

private:
    AssetContext& context_;
};

class SamplerStore final : public ISamplerStore {
public:
    // Changes the sampler in place, so this store needs no context; sampler must not be null.
    void update_sampler(const std::shared_ptr<backend::ISamplerWrap>& sampler, const backend::SamplerDesc& desc) override {
        sampler->update(desc);
        utils::app_logger()->info("Sampler Update");
    }
};

class MaterialStore final : public IMaterialStore {
public:
    explicit MaterialStore(AssetContext& context) : context_(context) {}

    // Gives one entry per name, in the order of material_names(). A name that finds no material
    // yields an empty reference, so callers must lock and test what they get.
    std::vector<MaterialRef> materials() override {
        std::vector<MaterialRef> found;
        for (const auto& name : manager().material_names()) {
            const auto material = manager().find_material(name);
            found.push_back(material ? *material : MaterialRef());
        }
        return found;
    }

    void add_material(std::string_view name) override { context_.workspace.add_material(std::string(name)); }

    void rename_material(const MaterialRef& material, std::string_view name) override {
        context_.workspace.rename_material(material, name);
    }

    std::shared_ptr<backend::ISamplerWrap> create_sampler(const MaterialRef& material, const TextureHandle& texture) override {
        return context_.workspace.create_texture_sampler(material, texture);
    }

    // Empties slots of this one material and leaves the texture in the workspace. With "wood" in
    // diffuse and specular and "sky" in ambient, removing "wood" clears two slots. An expired
    // reference does nothing.
    void remove_texture(const MaterialRef& reference, std::string_view texture_name) override {
        const auto material = reference.lock();
        if (!material) return;
        using Material = backend::Material;
        // Pairs the getter and setter of a slot so that one loop serves the three; a mismatched
        // pair would clear the wrong slot.
        const std::pair<std::optional<Material::TextureHandle> (Material::*)() const,
                        void (Material::*)(const Material::TextureHandle&)>
            slots[] = {{&Material::get_ambient_tex, &Material::set_ambient_tex},
                       {&Material::get_diffuse_tex, &Material::set_diffuse_tex},
                       {&Material::get_specular_tex, &Material::set_specular_tex}};
        for (const auto& [get, set] : slots) {
            const auto texture = ((*material).*get)();
            // A slot may hold no value or a null handle, so both are tested before the name is
            // read.
            if (texture && *texture && (*texture)->name() == texture_name) ((*material).*set)(nullptr);
        }
    }

    void remove_material(const MaterialRef& material) override { context_.workspace.remove_material(material); }

private:
    // Asks the function on every call and caches nothing, so a manager replaced in between is
    // picked up.
    backend::MaterialManager& manager() {
        auto* found = context_.material_manager();
        if (found == nullptr) throw std::runtime_error("No Material Manager");
        return *found;
    }

    AssetContext& context_;
};

class MeshStore final : public IMeshStore {
public:
    explicit MeshStore(AssetContext& context) : context_(context) {}

    std::vector<std::shared_ptr<backend::MeshWrapper>> meshes() override {
        auto* store = context_.workspace.dev_obj_stores().meshes;
        // Without a mesh store the list is empty, not an error.
        return store ? store->items() : std::vector<std::shared_ptr<backend::MeshWrapper>>{};
    }

private:
    AssetContext& context_;
};

}  // namespace

// The stores keep references to context_, so it must be initialised before them, which its place
// as the first member ensures.
AssetsManager::AssetsManager(std::function<backend::MaterialManager*()> material_manager,
                             workspace::WorkSpaceHolder& workspace)
    : context_{std::move(material_manager), workspace},
      textures_(std::make_unique<TextureStore>(context_)),
      samplers_(std::make_unique<SamplerStore>()),
      materials_(std::make_unique<MaterialStore>(context_)),
      meshes_(std::make_unique<MeshStore>(context_)) {}

// Drops the stores in reverse order of construction, while the context_ they refer to still
// exists.
AssetsManager::~AssetsManager() {
    meshes_.reset();
    materials_.reset();
    samplers_.reset();
    textures_.reset();
}

std::unique_ptr<AssetsManager> create_assets_manager(std::function<backend::MaterialManager*()> material_manager,
                                                     workspace::WorkSpaceHolder& workspace) {
    return std::make_unique<AssetsManager>(std::move(material_manager), workspace);
}

// Takes ownership, so the caller's pointer is empty afterwards; a null manager is accepted.
void destroy_assets_manager(std::unique_ptr<AssetsManager> manager) {
    utils::app_logger()->debug("Deleting Assets Manager");
    manager.reset();
}

}  // namespace velmar::assets
