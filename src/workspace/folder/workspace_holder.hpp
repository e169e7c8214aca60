#pragma once
// The application's one way to the workspace: the scene adapter and resource facade, and the
// workspace manager over them.
#include "workspace/folder/workspace_manager.hpp"

#include <memory>

namespace velmar::engine_system {
class GameScene;
}

namespace velmar::workspace {

class WorkSpaceHolder {
public:
    // Over the installed render back end's material manager; throws std::runtime_error
    // "No Render Backend" without one. `keep` are the editor's own objects.
    WorkSpaceHolder(IMediaAssets& media, engine_system::GameScene& scene, const Template2DWrap& templates,
                    const std::vector<ObjectHandle>& keep);
    ~WorkSpaceHolder();

    WorkspaceResult load(std::string_view folder, const ErrorCallback& on_error) { return manager_->load(folder, on_error); }
    WorkspaceResult save(std::string_view folder) { return manager_->save(folder); }

    void add_material(const std::string& name) { manager_->add_material(name); }
    void add_texture(const std::shared_ptr<backend::ITextureWrapper>& texture) { manager_->add_texture(texture); }
    std::shared_ptr<backend::ISamplerWrap> create_texture_sampler(const std::weak_ptr<backend::Material>& material,
                                                                  const std::shared_ptr<backend::ITextureWrapper>& texture) {
        return manager_->create_texture_sampler(material, texture);
    }
    void remove_material(const std::weak_ptr<backend::Material>& material) { manager_->remove_material(material); }
    void remove_texture(const std::shared_ptr<backend::ITextureWrapper>& texture) { manager_->remove_texture(texture); }
    void rename_material(const std::weak_ptr<backend::Material>& material, std::string_view name) {
        manager_->rename_material(material, name);
    }

    ComponentSerializerContainer& serializer_registry() { return manager_->serializer_registry(); }
    // Non-owning copies of the four store pointers.
    struct StoreView {
        IDevObjStore<vosk::MeshHandle>* meshes;
        vosk::TextureStore* textures;
        IDevObjStore<vosk::SamplerHandle>* samplers;
        vosk::MaterialStore* materials;
    };
    StoreView dev_obj_stores();
    IMediaAssets& get_media_assets() { return manager_->media_assets(); }
    ITemplate2DContainer& template_source_manager() { return manager_->templates(); }
    IApp3DScene& scene() { return *scene_; }

private:
    std::unique_ptr<IApp3DScene> scene_;
    std::unique_ptr<IResources> resources_;
    std::unique_ptr<WorkSpaceManager> manager_;
};

}  // namespace velmar::workspace
