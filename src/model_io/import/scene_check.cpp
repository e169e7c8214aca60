/*
 * Decides whether an imported scene can be walked, by testing the pointers and indices a walk
 * would follow before anything relies on them. check_scene goes through the meshes, materials,
 * embedded textures, animations and last the node graph, and hands back the first cause it meets;
 * an empty string means that nothing was refused. The helpers use the same convention, so a cause
 * passes up unchanged. The scene is read and not altered, and no state is kept between calls.
 */
#include "model_io/import/scene_check.hpp"

#include <fmt/format.h>

#include <unordered_set>
#include <vector>

namespace velmar::modelIO {

namespace {

// An array the walk reads `count` entries of must be there when the count is not zero.
template <class T>
bool missing(const T* array, unsigned count) {
    return count > 0 && array == nullptr;
}

std::string failed(std::string_view what) { return fmt::format("Validation failed: {}", what); }

// Walks depth first with a list of its own instead of recursion, so a deep graph does not use up
// the call stack. The root must not be null, which check_scene settles before the call.
std::string check_nodes(const aiScene* scene) {
    // A loop in the graph would keep every walk going for good; each node is met once.
    std::unordered_set<const aiNode*> met{scene->mRootNode};
    std::vector<const aiNode*> pending{scene->mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        if (missing(node->mMeshes, node->mNumMeshes)) return failed("aiNode::mMeshes is nullptr");
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            // Valid indices run from 0 to mNumMeshes - 1: with 3 meshes, 2 passes and 3 is
            // refused.
            if (node->mMeshes[i] >= scene->mNumMeshes)
                return failed(fmt::format("node mesh index {} out of range", node->mMeshes[i]));
        }
        if (missing(node->mChildren, node->mNumChildren)) return failed("aiNode::mChildren is nullptr");
        for (unsigned i = 0; i < node->mNumChildren; ++i) {
            const aiNode* child = node->mChildren[i];
            if (!child) return failed("A node of the scene-graph is nullptr");
            // insert reports false for a node already in the set, which catches a link back to an
            // ancestor as well as one child shared by two parents. The root is in the set from the
            // start, so a link to it is caught too.
            if (!met.insert(child).second) return failed("A node is met twice in the scene-graph");
            pending.push_back(child);
        }
    }
    // The tree walk takes a parent by its name; a link that leads out of the graph would be
    // followed into memory that holds no node. (Some readers leave it empty or name another
    // node of the graph: both are safe.)
    for (const aiNode* node : met) {
        // This waits until the walk has ended, because only then does the set hold the whole
        // graph; tested earlier, a parent not yet reached would be refused.
        if (node->mParent && met.count(node->mParent) == 0) return failed("aiNode::mParent is no node of the scene-graph");
    }
    return {};
}

std::string check_mesh(const aiScene* scene, const aiMesh* mesh) {
    if (!mesh) return failed("A mesh of the scene is nullptr");
    const unsigned vertices = mesh->mNumVertices;
    if (missing(mesh->mVertices, vertices)) return failed("aiMesh::mVertices is nullptr");
    if (missing(mesh->mFaces, mesh->mNumFaces)) return failed("aiMesh::mFaces is nullptr");
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (missing(face.mIndices, face.mNumIndices)) return failed("aiFace::mIndices is nullptr");
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            // In a mesh with 24 vertices the last good index is 23; with no vertices, even index 0
            // is refused.
            if (face.mIndices[i] >= vertices)
                return failed(fmt::format("face index {} out of range", face.mIndices[i]));
        }
    }
    if (missing(mesh->mBones, mesh->mNumBones)) return failed("aiMesh::mBones is nullptr");
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        if (!bone) return failed("A bone of a mesh is nullptr");
        if (missing(bone->mWeights, bone->mNumWeights)) return failed("aiBone::mWeights is nullptr");
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            if (bone->mWeights[w].mVertexId >= vertices)
                return failed(fmt::format("bone vertex index {} out of range", bone->mWeights[w].mVertexId));
        }
    }
    // Only the count is needed here, so this can run before check_scene has looked at the material
    // array. With no materials even index 0 fails, so a scene with a mesh needs at least one
    // material.
    if (mesh->mMaterialIndex >= scene->mNumMaterials)
        return failed(fmt::format("material index {} out of range", mesh->mMaterialIndex));
    return {};
}

std::string check_animation(const aiAnimation* animation) {
    if (!animation) return failed("An animation of the scene is nullptr");
    if (missing(animation->mChannels, animation->mNumChannels)) return failed("aiAnimation::mChannels is nullptr");
    for (unsigned c = 0; c < animation->mNumChannels; ++c) {
        const aiNodeAnim* channel = animation->mChannels[c];
        if (!channel) return failed("A channel of an animation is nullptr");
        // Each key array is held against its own count: a channel with 5 rotation keys and no
        // position keys passes, even if its position pointer is null.
        if (missing(channel->mPositionKeys, channel->mNumPositionKeys) ||
            missing(channel->mRotationKeys, channel->mNumRotationKeys) ||
            missing(channel->mScalingKeys, channel->mNumScalingKeys))
            return failed("The keys of an animation channel are nullptr");
    }
    return {};
}

}  // namespace

std::string check_scene(const aiScene* scene) {
    if (!scene) return "no scene";
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) return "incomplete scene";
    if (!scene->mRootNode) return "no root node";
    if (missing(scene->mMeshes, scene->mNumMeshes)) return failed("aiScene::mMeshes is nullptr");
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        if (auto cause = check_mesh(scene, scene->mMeshes[m]); !cause.empty()) return cause;
    }
    if (missing(scene->mMaterials, scene->mNumMaterials)) return failed("aiScene::mMaterials is nullptr");
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        if (!scene->mMaterials[m]) return failed("A material of the scene is nullptr");
    }
    // Embedded textures are looked up by the materials' texture references.
    if (missing(scene->mTextures, scene->mNumTextures)) return failed("aiScene::mTextures is nullptr");
    for (unsigned t = 0; t < scene->mNumTextures; ++t) {
        if (!scene->mTextures[t]) return failed("An embedded texture of the scene is nullptr");
    }
    if (missing(scene->mAnimations, scene->mNumAnimations)) return failed("aiScene::mAnimations is nullptr");
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        if (auto cause = check_animation(scene->mAnimations[a]); !cause.empty()) return cause;
    }
    return check_nodes(scene);
}

}  // namespace velmar::modelIO
