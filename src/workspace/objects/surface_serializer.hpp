#pragma once
// The serializer of the presentation-surface component: its primary flag.
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "workspace/objects/component_serializers.hpp"

namespace velmar::workspace {

class SurfCompSerializer final : public ITemplateSerializer<vosk::SurfaceComponent> {
public:
    SurfCompSerializer() : ITemplateSerializer("Surface") {}
    nlohmann::json write(const std::shared_ptr<vosk::SurfaceComponent>& component) override;
    // Without "is_primary" the flag keeps its default.
    std::shared_ptr<vosk::SurfaceComponent> read(const nlohmann::json& value) override;
};

}  // namespace velmar::workspace
