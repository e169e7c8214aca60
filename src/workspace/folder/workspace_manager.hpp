#pragma once
// Saves the scene with its GPU resources, components, media assets and 2D templates into a
// workspace folder, and loads such a folder back into the running scene.
#include "backend/passes/material_manager.hpp"
#include "workspace/objects/app_3d_scene.hpp"
#include "workspace/assets/dev_obj_stores.hpp"
#include "workspace/objects/media_assets.hpp"
#include "workspace/objects/object_tables.hpp"
#include "workspace/assets/resources.hpp"
#include "workspace/objects/template_2d.hpp"
#include "workspace/folder/workspace_ext.hpp"
#include "workspace/json/workspace_result.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace velmar::workspace {

// "master.json" of the binary form, CR LF line ends.
extern const std::string_view binary_marker_text;

class WorkSpaceManager {
public:
    // Registers the standard component serializers.
    WorkSpaceManager(IApp3DScene& scene, IResources& resources, backend::MaterialManager& materials,
                     IMediaAssets& media, const Template2DWrap& templates);
    ~WorkSpaceManager();
    WorkSpaceManager(const WorkSpaceManager&) = delete;
    WorkSpaceManager& operator=(const WorkSpaceManager&) = delete;

    // Never throws a standard exception: failures come back as `ok` false with their text. A folder
    // or marker that is not right changes nothing, the 2D templates included.
    WorkspaceResult load(std::string_view folder, const ErrorCallback& on_error);
    // Writes "bin_data" and "master.json" beside their places and renames them in only when both
    // are complete; a failed save leaves the previous files as they were.
    WorkspaceResult save(std::string_view folder);

    ComponentSerializerContainer& serializer_registry() { return pack_.registry; }
    vosk::DevObjStores& dev_obj_stores() { return *stores_; }
    IMediaAssets& media_assets() { return media_; }
    ITemplate2DContainer& templates() { return *templates_.container; }

    void add_material(const std::string& name);
    void add_texture(const std::shared_ptr<backend::ITextureWrapper>& texture);
    // A sampler of the standard description, attached to the texture; empty when the material is gone.
    std::shared_ptr<backend::ISamplerWrap> create_texture_sampler(const std::weak_ptr<backend::Material>& material,
                                                                  const std::shared_ptr<backend::ITextureWrapper>& texture);
    void remove_material(const std::weak_ptr<backend::Material>& material);
    void remove_texture(const std::shared_ptr<backend::ITextureWrapper>& texture);
    void rename_material(const std::weak_ptr<backend::Material>& material, std::string_view name);

private:
    WorkspaceResult load_workspace_binary(const std::filesystem::path& folder, const ErrorCallback& on_error);
    WorkspaceResult load_workspace_json(const std::filesystem::path& folder, const ErrorCallback& on_error);
    WorkspaceResult save_workspace_binary(const std::filesystem::path& folder);
    // What every load does once the folder was read whole: the media assets, the 2D templates, the
    // stores and the scene (`apply`), the extensions.
    void replace_workspace(const std::filesystem::path& folder, const ErrorCallback& on_error,
                           const std::function<void()>& apply);
    void load_extensions(const std::filesystem::path& folder);
    void drop_unshown_templates();

    IApp3DScene& scene_;
    IResources& resources_;
    backend::MaterialManager& materials_;
    IMediaAssets& media_;
    Template2DWrap templates_;
    std::unique_ptr<vosk::DevObjStores> stores_;
    ComponentPack pack_;
    std::vector<std::unique_ptr<WorkspaceExt>> extensions_;
};

}  // namespace velmar::workspace
