/*
 * Builds the scene's object tree from nested JSON nodes by recursion, or walks the same nodes only
 * to check them. One function does both, chosen by whether it is given a scene and a component
 * store, so the check and the build meet the same errors. Running the check first lets a caller
 * find a malformed document before any object exists.
 */
#include "workspace/objects/scene_deserializer.hpp"

#include "utils/logging/app_logger.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/json/json_values.hpp"

namespace velmar::vosk {

namespace {

// Nesting beyond this is no scene anyone made; it would only exhaust the stack.
constexpr int max_depth = 256;

// Without a scene the node is only checked: everything that would fail the build fails here
// too, and nothing is made.
void read_node(workspace::IApp3DScene* scene, ComponentStore* components, const nlohmann::json& node,
               workspace::ObjectHandle& built, int depth) {
    // A root has depth 0, so a child at depth 256 still passes and its own child throws.
    if (depth > max_depth) throw std::runtime_error("Object Tree Too Deep");
    auto& log = *utils::app_logger();
    const auto name = node.at("name").get<std::string>();
    if (scene) {
        built = scene->create_object(name);
        log.info("Created Obj {}", built->name());
    }
    for (const auto& entry : node.at("Components")) {
        // Converted even when only checking, so that an entry of the wrong type fails there too.
        // An index past the store does not throw; the build logs and skips it.
        const auto index = workspace::json_u32(entry);
        if (!components) continue;
        if (index >= components->size()) {
            log.error("Component ID {} not Present", index);
            continue;
        }
        log.info("Component ID {}", index);
        if (const auto pack = components->get(index); pack.component) built->add_component(pack.component);
    }
    if (!node.contains("Children")) return;
    for (const auto& child_node : node["Children"]) {
        workspace::ObjectHandle child;
        read_node(scene, components, child_node, child, depth + 1);
        // The child's subtree is finished by now, so objects are attached from the bottom up.
        if (scene) scene->add_object(child, built);
    }
}

}  // namespace

void GameObjDeserializer::from_json(const nlohmann::json& node) { read_node(&scene_, &components_, node, object_, 0); }

void SceneDeserializer::from_json(const nlohmann::json& document) {
    for (const auto& node : document.at("Objs")) {
        GameObjDeserializer reader(scene_, components_);
        reader.from_json(node);
        // A null parent makes the object a root; it joins the scene once its whole subtree is
        // built.
        scene_.add_object(reader.object(), nullptr);
    }
}

void check_scene_document(const nlohmann::json& document) {
    for (const auto& node : document.at("Objs")) {
        // Stays empty, because without a scene no object is created.
        workspace::ObjectHandle unused;
        read_node(nullptr, nullptr, node, unused, 0);
    }
}

}  // namespace velmar::vosk
