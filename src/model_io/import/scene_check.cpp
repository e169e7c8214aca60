#include "model_io/import/scene_check.hpp"

#include <fmt/format.h>

namespace velmar::modelIO {

namespace {

std::string check_node(const aiScene* scene, const aiNode* node) {
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        if (node->mMeshes[i] >= scene->mNumMeshes) return fmt::format("node mesh index {} out of range", node->mMeshes[i]);
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        if (auto cause = check_node(scene, node->mChildren[i]); !cause.empty()) return cause;
    }
    return {};
}

std::string check_mesh(const aiScene* scene, const aiMesh* mesh) {
    const unsigned vertices = mesh->mNumVertices;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            if (face.mIndices[i] >= vertices) return fmt::format("face index {} out of range", face.mIndices[i]);
        }
    }
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            if (bone->mWeights[w].mVertexId >= vertices)
                return fmt::format("bone vertex index {} out of range", bone->mWeights[w].mVertexId);
        }
    }
    if (mesh->mMaterialIndex >= scene->mNumMaterials)
        return fmt::format("material index {} out of range", mesh->mMaterialIndex);
    return {};
}

}  // namespace

std::string check_scene(const aiScene* scene) {
    if (!scene) return "no scene";
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) return "incomplete scene";
    if (!scene->mRootNode) return "no root node";
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        if (auto cause = check_mesh(scene, scene->mMeshes[m]); !cause.empty()) return cause;
    }
    return check_node(scene, scene->mRootNode);
}

}  // namespace velmar::modelIO
