/*
 * Builds the workspace in dependency order: the scene adapter and resource facade, then the
 * manager that refers to them, then the component serializers in that manager's registry.
 * Registration happens in the constructor, so the serializers are in place before a caller can
 * load or save.
 */
#include "workspace/folder/workspace_holder.hpp"

#include "backend/system/render_backend.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "workspace/objects/surface_serializer.hpp"
#include "workspace/objects/template_serializers.hpp"

namespace velmar::workspace {

WorkSpaceHolder::WorkSpaceHolder(IMediaAssets& media, engine_system::GameScene& scene, const Template2DWrap& templates,
                                 const std::vector<ObjectHandle>& keep)
    : scene_(std::make_unique<App3DScene>(scene, keep)), resources_(std::make_unique<vosk::IResources>()) {
    // If this throws, the destructor body does not run; scene_ and resources_ are still released
    // as finished members.
    manager_ = std::make_unique<WorkSpaceManager>(*scene_, *resources_, engine::require_render_backend().material_manager(),
                                                  media, templates);
    auto& registry = manager_->serializer_registry();
    auto* container = templates.container;
    // The lambda copies the container pointer, not the templates reference, so the container must
    // outlive the serializer. The template manager is fetched when the lambda runs.
    std::unique_ptr<IComponentSerializer> template_surface =
        std::make_unique<TemplateCompSerializer>([container] { return container->template_manager(); });
    registry.register_serializer(template_surface, typeid(vosk::TemplateSurfaceComponent));
    std::unique_ptr<IComponentSerializer> surface = std::make_unique<SurfCompSerializer>();
    registry.register_serializer(surface, typeid(vosk::SurfaceComponent));
    std::unique_ptr<IComponentSerializer> template_3d = std::make_unique<Template3DCompSerializer>();
    registry.register_serializer(template_3d, typeid(vosk::Template3DComponent));
}

// The manager goes first: it refers to the facade and the scene adapter.
WorkSpaceHolder::~WorkSpaceHolder() {
    manager_.reset();
    resources_.reset();
    scene_.reset();
}

WorkSpaceHolder::StoreView WorkSpaceHolder::dev_obj_stores() {
    auto& stores = manager_->dev_obj_stores();
    // Borrowed pointers: callers must not delete them or use them after the holder is gone.
    return {stores.meshes.get(), stores.textures.get(), stores.samplers.get(), stores.materials.get()};
}

}  // namespace velmar::workspace
