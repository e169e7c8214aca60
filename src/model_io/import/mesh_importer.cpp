/*
 * Turns each mesh of a loaded model into a mesh handle, stored under its name, during
 * construction. Vertex data is copied out of the model first, then faces are filtered into
 * triangles, missing normals are computed from them and bone weights are gathered per vertex; the
 * handle is made and filled last. Meshes with bones also add a skeleton entry under the mesh's
 * name. The node tree must be built beforehand, because bones are resolved to its game objects by
 * name and the root bone is found through their parent links.
 */
#include "model_io/import/mesh_importer.hpp"

#include "model_io/import/bone_weights.hpp"
#include "model_io/import/importer_logger.hpp"
#include "model_io/import/mesh_normals.hpp"

#include <spdlog/spdlog.h>

#include <limits>
#include <stdexcept>

namespace velmar::modelIO {

namespace {

// Walks the parent links up to the top, so a root object gives 0 and its grandchild 2.
std::size_t ancestor_count(const std::shared_ptr<engine::IGameObject>& object) {
    std::size_t count = 0;
    for (auto parent = object->parent().lock(); parent; parent = parent->parent().lock()) ++count;
    return count;
}

}  // namespace

// An exception from any mesh leaves this constructor, so no half-filled importer is ever handed
// out.
MeshImporter::MeshImporter(const aiScene* model, IMeshCreate* mesh_create, SkeletonRegistry* skeletons,
                           const NodeTreeBuilder* nodes)
    : mesh_create_(mesh_create), skeletons_(skeletons), nodes_(nodes) {
    spdlog::debug("Import Meshes");
    for (unsigned m = 0; m < model->mNumMeshes; ++m) import_mesh(model->mMeshes[m]);
}

void MeshImporter::import_mesh(const aiMesh* mesh) {
    const std::string name = node_name(mesh->mName);
    spdlog::debug("{}", name);
    const unsigned count = mesh->mNumVertices;
    std::vector<backend::Float3> positions;
    std::vector<backend::Float3> normals;
    std::vector<backend::Float2> tex_coords;
    positions.reserve(count);
    tex_coords.reserve(count);
    // Normals are either taken for all vertices or for none; an empty vector later means they must
    // be generated.
    const bool has_normals = mesh->mNormals && count > 0;
    if (has_normals) normals.reserve(count);
    const aiVector3D* uv = mesh->mTextureCoords[0];
    for (unsigned v = 0; v < count; ++v) {
        const aiVector3D& p = mesh->mVertices[v];
        positions.push_back({p.x, p.y, p.z});
        if (has_normals) {
            const aiVector3D& n = mesh->mNormals[v];
            normals.push_back({n.x, n.y, n.z});
        }
        // Only the first texture coordinate set is read. Without one, zeros keep this stream as
        // long as the positions.
        tex_coords.push_back(uv ? backend::Float2{uv[v].x, uv[v].y} : backend::Float2{0.0f, 0.0f});
    }
    std::vector<backend::Triangle> triangles;
    triangles.reserve(mesh->mNumFaces);
    std::size_t past_vertices = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Faces must already be split into triangles: a quad ends the whole import, while smaller
        // faces are just skipped.
        if (face.mNumIndices > 3) throw std::runtime_error("No of Faces > 3");
        // Points and lines are no triangles.
        if (face.mNumIndices < 3) continue;
        // A corner past the vertex arrays would have the GPU read beyond its buffers.
        if (face.mIndices[0] >= count || face.mIndices[1] >= count || face.mIndices[2] >= count) {
            ++past_vertices;
            continue;
        }
        triangles.push_back({face.mIndices[0], face.mIndices[1], face.mIndices[2]});
    }
    if (past_vertices > 0)
        importer_logger()->warn("Mesh {} Has {} Triangles Past Its Vertices, Left Out", name, past_vertices);
    // The passes draw triangle lists only: a line or point mesh would fail every frame.
    if (triangles.empty()) {
        importer_logger()->warn("Mesh {} Has No Triangles, Not Imported", name);
        return;
    }
    // Every pass that lights a mesh reads its normals.
    if (normals.empty()) normals = generate_normals(positions, triangles);
    std::vector<backend::ExtraVertexAttributes> influences;
    // Reached only by meshes that have triangles, so a mesh left out adds no skeleton entry. A
    // throw in here comes before any handle is made.
    if (mesh->mBones && mesh->mNumBones > 0) influences = import_bones(mesh, name);

    auto handle = mesh_create_->create_mesh();
    handle->mesh()->name = name;
    if (!positions.empty()) backend::set_mesh_vertices(*handle, std::move(positions));
    if (!normals.empty()) backend::set_mesh_normals(*handle, std::move(normals));
    if (!influences.empty()) backend::set_mesh_extra_attributes(*handle, influences);
    if (!triangles.empty()) backend::set_mesh_indices(*handle, std::move(triangles));
    if (!tex_coords.empty()) backend::set_mesh_tex_coords(*handle, std::move(tex_coords));
    meshes_.emplace(name, std::move(handle));
}

std::vector<backend::ExtraVertexAttributes> MeshImporter::import_bones(const aiMesh* mesh, const std::string& name) {
    // One list per vertex, filled bone by bone, because the model stores weights the other way
    // round: per bone, with vertex ids.
    std::vector<std::vector<BoneInfluence>> per_vertex(mesh->mNumVertices);
    engine::SkeletonEntry entry;
    for (unsigned k = 0; k < mesh->mNumBones; ++k) {
        const aiBone* bone = mesh->mBones[k];
        aiVector3D scaling(0.0f), position(0.0f);
        aiQuaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
        bone->mOffsetMatrix.Decompose(scaling, rotation, position);
        engine::BonePose pose;
        pose.offset.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
        pose.offset.position = {position.x, position.y, position.z};
        pose.offset.scale = {scaling.x, scaling.y, scaling.z};
        // Bones and poses are pushed once per bone, so position k in both lists is the bone index
        // k stored with the weights below. Skipping a bone here would shift every later index. A
        // bone whose name matches no node throws std::out_of_range.
        entry.bones.push_back(nodes_->object_by_name(node_name(bone->mName)));
        entry.bone_poses.push_back(pose);
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            if (weight.mVertexId >= per_vertex.size()) continue;
            per_vertex[weight.mVertexId].emplace_back(k, weight.mWeight);
        }
    }
    std::vector<backend::ExtraVertexAttributes> records;
    records.reserve(per_vertex.size());
    for (auto& list : per_vertex) records.push_back(fold_weights(std::move(list)));

    // The root bone is the one with the fewest ancestors; on a tie the first stays. Depths 3, 2, 2
    // pick the second bone.
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const auto& object : entry.bones) {
        const std::size_t depth = ancestor_count(object);
        if (depth < fewest) {
            fewest = depth;
            entry.root_bone = object;
        }
    }
    skeletons_->add(name, std::move(entry));
    return records;
}

bool MeshImporter::contains(const std::string& name) const { return meshes_.count(name) != 0; }

std::shared_ptr<backend::MeshWrapper> MeshImporter::mesh_by_name(const std::string& name) const {
    auto found = meshes_.find(name);
    if (found == meshes_.end()) throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

}  // namespace velmar::modelIO
