/*
 * Builds a tree of game objects in the scene that mirrors the model's node tree. Construction
 * first indexes all nodes by name, then walks the tree breadth first, making an object with a
 * local transform for each node and linking it to its parent's object. Parents are found through
 * the same name map that later serves lookups from outside. The model must have a root node, as it
 * is used without a test.
 */
#include "model_io/import/node_tree_builder.hpp"

#include "engine/components/translation_component.hpp"
#include "model_io/import/euler.hpp"
#include "model_io/import/importer_logger.hpp"

#include <cstring>
#include <deque>
#include <stdexcept>

namespace velmar::modelIO {

// Takes at most the stored length and stops at the first zero byte. Node, parent and bone names
// all pass through here, so that they compare equal as map keys.
std::string node_name(const aiString& name) {
    return std::string(name.C_Str(), ::strnlen(name.C_Str(), name.length));
}

NodeTreeBuilder::NodeTreeBuilder(const aiScene* model, engine::IScene* scene) : model_(model), scene_(scene) {
    index_nodes(model_->mRootNode);
    auto log = importer_logger();
    // A queue makes each parent's object before its children are reached; otherwise the lookup by
    // the parent's name below would throw.
    std::deque<const aiNode*> queue{model_->mRootNode};
    while (!queue.empty()) {
        const aiNode* node = queue.front();
        queue.pop_front();
        auto object = make_object(node);
        std::shared_ptr<engine::IGameObject> parent;
        if (node->mParent) {
            parent = object_by_name(node_name(node->mParent->mName));
            log->info("Adding Obj {} with parent {} in Scene", object->name(), parent->name());
        } else {
            log->info("Adding Obj {} in Scene", object->name());
        }
        // The root has no parent node and is given a null parent.
        object->set_parent(parent);
        for (unsigned i = 0; i < node->mNumChildren; ++i) queue.push_back(node->mChildren[i]);
    }
}

void NodeTreeBuilder::index_nodes(const aiNode* node) {
    // Nodes are visited depth first, so the recursion goes as deep as the tree.
    nodes_[node_name(node->mName)] = node;
    for (unsigned i = 0; i < node->mNumChildren; ++i) index_nodes(node->mChildren[i]);
}

std::shared_ptr<engine::IGameObject> NodeTreeBuilder::make_object(const aiNode* node) {
    auto object = scene_->create_object();
    // The component must be added before it is fetched again below to receive the transform.
    object->add_component(std::make_shared<engine::TranslationComponent>());
    const std::string name = node_name(node->mName);
    object->set_name(name);
    objects_[name] = object;

    // The lookup by exact type is what makes the static cast valid.
    auto translation = std::static_pointer_cast<engine::TranslationComponent>(
        object->get_component(typeid(engine::TranslationComponent)));
    aiVector3D scaling(0.0f), position(0.0f);
    aiQuaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
    // Splits the node's matrix, which is relative to its parent, into three parts. The rotation
    // comes out as a quaternion and is converted, since the component stores angles.
    node->mTransformation.Decompose(scaling, rotation, position);
    translation->translate = {position.x, position.y, position.z};
    translation->scale = {scaling.x, scaling.y, scaling.z};
    const auto euler = euler_angles(rotation.w, rotation.x, rotation.y, rotation.z);
    translation->rotate = {euler[0], euler[1], euler[2]};
    importer_logger()->info("Importing Obj {}", object->name());
    return object;
}

std::shared_ptr<engine::IGameObject> NodeTreeBuilder::object_by_name(const std::string& name) const {
    auto found = objects_.find(name);
    if (found == objects_.end()) throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

// Goes through the name map, so it works only once construction has filled it.
std::shared_ptr<engine::IGameObject> NodeTreeBuilder::root_object() const {
    return object_by_name(node_name(model_->mRootNode->mName));
}

}  // namespace velmar::modelIO
