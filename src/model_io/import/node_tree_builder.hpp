#pragma once
// One game object per model node, with its local transform and parent link, indexed by name.
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"

#include <assimp/scene.h>

#include <map>
#include <memory>
#include <string>

namespace velmar::modelIO {

std::string node_name(const aiString& name);

class NodeTreeBuilder {
public:
    NodeTreeBuilder(const aiScene* model, engine::IScene* scene);

    // std::out_of_range when the name is not indexed.
    std::shared_ptr<engine::IGameObject> object_by_name(const std::string& name) const;
    std::shared_ptr<engine::IGameObject> root_object() const;

    const std::map<std::string, std::shared_ptr<engine::IGameObject>>& objects() const { return objects_; }
    const std::map<std::string, const aiNode*>& nodes() const { return nodes_; }

private:
    void index_nodes(const aiNode* node);
    std::shared_ptr<engine::IGameObject> make_object(const aiNode* node);

    const aiScene* model_;
    std::map<std::string, std::shared_ptr<engine::IGameObject>> objects_;
    std::map<std::string, const aiNode*> nodes_;
    engine::IScene* scene_;
};

}  // namespace velmar::modelIO
