#pragma once
// Action components for animated nodes and one task per node channel.
#include "engine/scene/game_object.hpp"
#include "model_io/import/node_tree_builder.hpp"

#include <assimp/scene.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmar::modelIO {

class AnimationImporter {
public:
    AnimationImporter(const aiScene* model, const NodeTreeBuilder* nodes);

    void make_tasks(const std::string& animation_name);

private:
    const aiScene* model_;
    const NodeTreeBuilder* nodes_;
    std::map<std::string, const aiAnimation*> animations_;
    std::map<std::string, std::vector<std::shared_ptr<engine::IGameObject>>> animated_;
};

}  // namespace velmar::modelIO
