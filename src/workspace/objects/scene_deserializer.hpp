#pragma once
// The object tree of the JSON workspace form ("master.json"): {"Objs": [node, ...]}, each node
// {"name", "Components": [indices], "Children": [nodes]}.
#include "workspace/objects/app_3d_scene.hpp"
#include "workspace/json/json_serialize.hpp"

namespace velmar::vosk {

class ComponentStore;

// Builds one object and its subtree, depth first.
class GameObjDeserializer final : public workspace::IJsonDeserialize {
public:
    GameObjDeserializer(workspace::IApp3DScene& scene, ComponentStore& components)
        : scene_(scene), components_(components) {}
    // A missing "name" or "Components" raises the JSON library's errors; a component index past
    // the store is logged and left out.
    void from_json(const nlohmann::json& node) override;
    const workspace::ObjectHandle& object() const { return object_; }

private:
    workspace::IApp3DScene& scene_;
    ComponentStore& components_;
    workspace::ObjectHandle object_;
};

class SceneDeserializer final : public workspace::IJsonDeserialize {
public:
    SceneDeserializer(workspace::IApp3DScene& scene, ComponentStore& components)
        : scene_(scene), components_(components) {}
    void from_json(const nlohmann::json& document) override;

private:
    workspace::IApp3DScene& scene_;
    ComponentStore& components_;
};

// Throws what `SceneDeserializer::from_json` would throw for the document, making nothing.
void check_scene_document(const nlohmann::json& document);

}  // namespace velmar::vosk
