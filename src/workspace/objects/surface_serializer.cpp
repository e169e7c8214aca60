/*
 * Saves a surface component as a JSON object holding its primary flag, and builds a fresh
 * component from such an object.
 */
#include "workspace/objects/surface_serializer.hpp"

namespace velmar::workspace {

nlohmann::json SurfCompSerializer::write(const std::shared_ptr<vosk::SurfaceComponent>& component) {
    return {{"is_primary", component->is_primary()}};
}

std::shared_ptr<vosk::SurfaceComponent> SurfCompSerializer::read(const nlohmann::json& value) {
    auto component = std::make_shared<vosk::SurfaceComponent>();
    // contains() must come first, since indexing a const JSON object by a missing key is
    // undefined.
    if (value.is_object() && value.contains("is_primary")) component->set_primary(value["is_primary"].get<bool>());
    return component;
}

}  // namespace velmar::workspace
