#pragma once
// One GPU mesh per model mesh, with bone influences and skeleton entries for meshes with bones.
#include "backend/wrappers/mesh_wrapper.hpp"
#include "model_io/import/mesh_create.hpp"
#include "model_io/import/node_tree_builder.hpp"
#include "model_io/import/skeleton_registry.hpp"

#include <assimp/scene.h>

#include <map>
#include <memory>
#include <string>

namespace velmar::modelIO {

class MeshImporter {
public:
    MeshImporter(const aiScene* model, IMeshCreate* mesh_create, SkeletonRegistry* skeletons,
                 const NodeTreeBuilder* nodes);

    // False for a mesh that was not imported (no triangles to draw).
    bool contains(const std::string& name) const;
    // std::out_of_range when absent.
    std::shared_ptr<backend::MeshWrapper> mesh_by_name(const std::string& name) const;

private:
    void import_mesh(const aiMesh* mesh);
    std::vector<backend::ExtraVertexAttributes> import_bones(const aiMesh* mesh, const std::string& name);

    std::map<std::string, std::shared_ptr<backend::MeshWrapper>> meshes_;
    IMeshCreate* mesh_create_;
    SkeletonRegistry* skeletons_;
    const NodeTreeBuilder* nodes_;
};

}  // namespace velmar::modelIO
