#pragma once
// The serializers of the template surface (by template name) and of the 3D template marker.
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "workspace/objects/component_serializers.hpp"

#include <functional>

namespace velmar::workspace {

// The workspace's current template manager; may answer null while there is none.
using TemplateManagerProvider = std::function<interf_2D::Template2DSourceManager*()>;

class TemplateCompSerializer final : public ITemplateSerializer<vosk::TemplateSurfaceComponent> {
public:
    explicit TemplateCompSerializer(TemplateManagerProvider provider)
        : ITemplateSerializer("Temp Comp Serializer"), provider_(std::move(provider)) {}

    // {"clear_text", "is_primary", "src_name"}.
    nlohmann::json write(const std::shared_ptr<vosk::TemplateSurfaceComponent>& component) override;
    // Empty when no template has the saved name. Without "src_name", or with a flag that is not a
    // boolean, the JSON library's error reaches the caller.
    std::shared_ptr<vosk::TemplateSurfaceComponent> read(const nlohmann::json& value) override;

private:
    TemplateManagerProvider provider_;
};

class Template3DCompSerializer final : public ITemplateSerializer<vosk::Template3DComponent> {
public:
    Template3DCompSerializer() : ITemplateSerializer("Template_3D") {}
    nlohmann::json write(const std::shared_ptr<vosk::Template3DComponent>&) override { return nullptr; }
    std::shared_ptr<vosk::Template3DComponent> read(const nlohmann::json&) override {
        return std::make_shared<vosk::Template3DComponent>();
    }
};

}  // namespace velmar::workspace
