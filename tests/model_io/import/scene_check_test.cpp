// Models with indices out of range or pointers left empty are refused before any walk; short
// faces are skipped.
#include "model_io/import/mesh_importer.hpp"
#include "model_io/import/scene_check.hpp"
#include "fake_mesh.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmar::modelIO::test {
namespace {

// Root node "Root" holding mesh 0 "M": four vertices, a triangle, a line and one bone "Root"
// weighing vertex 0; one material.
struct CheckedModel {
    // The scene owns all that the constructor hangs on it and frees it with delete and delete[].
    // Whatever a test puts in its place must therefore come from the matching new, or be null.
    aiScene scene;
    CheckedModel() {
        scene.mRootNode = new aiNode("Root");
        scene.mRootNode->mNumMeshes = 1;
        scene.mRootNode->mMeshes = new unsigned[1]{0};
        scene.mNumMaterials = 1;
        scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
        scene.mNumMeshes = 1;
        scene.mMeshes = new aiMesh*[1]{new aiMesh};
        aiMesh* mesh = scene.mMeshes[0];
        mesh->mName = "M";
        mesh->mNumVertices = 4;
        mesh->mVertices = new aiVector3D[4];
        mesh->mNumFaces = 2;
        mesh->mFaces = new aiFace[2];
        mesh->mFaces[0].mNumIndices = 3;
        mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
        mesh->mFaces[1].mNumIndices = 2;
        // The line uses vertex 3, the highest index that four vertices allow, so the sound model
        // also shows that the upper limit itself is accepted.
        mesh->mFaces[1].mIndices = new unsigned[2]{2, 3};
        mesh->mNumBones = 1;
        mesh->mBones = new aiBone*[1]{new aiBone};
        mesh->mBones[0]->mName = "Root";
        mesh->mBones[0]->mNumWeights = 1;
        // The weight is 0.7 and not 1 on purpose of the mesh import test: it is the vertex's only
        // weight, and has to come out there as 1.
        mesh->mBones[0]->mWeights = new aiVertexWeight[1]{aiVertexWeight(0, 0.7f)};
    }
    aiMesh& mesh() { return *scene.mMeshes[0]; }
};

// Every case starts from a new model and breaks one thing in it, so a refusal can only come from
// that change. Only a non-empty answer is asked for; the wording of the refusal is left open.
TEST(CheckScene, RefusesIndicesOutOfRangeAndMissingPointers) {
    struct Case {
        const char* what;
        std::function<void(CheckedModel&)> corrupt;
    };
    // Indices equal to the count are the nearest ones out of range: 4 for a face of a mesh with
    // four vertices, 1 for a node with one mesh in the scene, 1 for a mesh with one material. The
    // incomplete flag comes with a second bit, so comparing the whole flags value with it would
    // miss the case.
    const Case cases[] = {
        {"face index", [](CheckedModel& m) { m.mesh().mFaces[0].mIndices[2] = 4; }},
        {"node mesh index", [](CheckedModel& m) { m.scene.mRootNode->mMeshes[0] = 1; }},
        {"bone vertex index", [](CheckedModel& m) { m.mesh().mBones[0]->mWeights[0].mVertexId = 9; }},
        {"material index", [](CheckedModel& m) { m.mesh().mMaterialIndex = 1; }},
        {"incomplete with other flags", [](CheckedModel& m) { m.scene.mFlags = AI_SCENE_FLAGS_INCOMPLETE | 0x8; }},
        // Pointers a half-built scene leaves empty.
        {"null child node", [](CheckedModel& m) {
             m.scene.mRootNode->mNumChildren = 1;
             m.scene.mRootNode->mChildren = new aiNode*[1]{nullptr};
         }},
        {"parent outside the graph", [](CheckedModel& m) {
             // The node is static because check_scene runs after this lambda has returned and may
             // still look at the parent. A node's destructor frees its children but not its
             // parent, so nothing tries to delete it.
             static aiNode elsewhere("Elsewhere");
             m.scene.mRootNode->mNumChildren = 1;
             m.scene.mRootNode->mChildren = new aiNode*[1]{new aiNode("Child")};
             m.scene.mRootNode->mChildren[0]->mParent = &elsewhere;
         }},
        {"null mesh", [](CheckedModel& m) {
             // The mesh is freed before its slot is cleared, since the scene's destructor will
             // find only null there. The count stays 1, so the slot still counts as a mesh.
             delete m.scene.mMeshes[0];
             m.scene.mMeshes[0] = nullptr;
         }},
        {"null vertices", [](CheckedModel& m) {
             // The vertex count stays 4 while the array is gone; the check has to look at the
             // pointer as well as the number.
             delete[] m.mesh().mVertices;
             m.mesh().mVertices = nullptr;
         }},
        {"null face indices", [](CheckedModel& m) {
             delete[] m.mesh().mFaces[1].mIndices;
             m.mesh().mFaces[1].mIndices = nullptr;
         }},
        {"null bone", [](CheckedModel& m) {
             delete m.mesh().mBones[0];
             m.mesh().mBones[0] = nullptr;
         }},
        {"null material", [](CheckedModel& m) {
             delete m.scene.mMaterials[0];
             m.scene.mMaterials[0] = nullptr;
         }},
        {"null animation channel", [](CheckedModel& m) {
             // The channel count says 1 and the array exists, but its single slot is empty, so
             // testing the array pointer alone would not find it.
             m.scene.mNumAnimations = 1;
             m.scene.mAnimations = new aiAnimation*[1]{new aiAnimation};
             m.scene.mAnimations[0]->mNumChannels = 1;
             m.scene.mAnimations[0]->mChannels = new aiNodeAnim*[1]{nullptr};
         }},
    };
    {
        // The unbroken model has to pass first. Without this, a check that refused everything
        // would satisfy all the cases below.
        CheckedModel sound;
        EXPECT_EQ(check_scene(&sound.scene), "");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedModel model;
        c.corrupt(model);
        EXPECT_NE(check_scene(&model.scene), "");
    }
    EXPECT_NE(check_scene(nullptr), "");
}

// The constructor of MeshImporter does the whole import, so the results are ready on the next
// line. The nodes are built before it because the skeleton's root bone is one of their objects.
TEST(MeshImporter, SkipsShortFacesAndZeroesUnweightedVertices) {
    CheckedModel model;
    auto scene = engine::create_scene({});
    NodeTreeBuilder nodes(&model.scene, scene.get());
    SkeletonRegistry skeletons;
    FakeMeshCreate factory;
    MeshImporter step(&model.scene, &factory, &skeletons, &nodes);

    ASSERT_EQ(factory.made.size(), 1u);
    const auto& mesh = *factory.made[0];
    EXPECT_EQ(mesh.mesh()->name, "M");
    const auto& triangles = std::any_cast<const std::vector<backend::Triangle>&>(mesh.indices);
    // The mesh has two faces, but the line has only two indices and is left out, which leaves the
    // triangle alone.
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0], (backend::Triangle{0, 1, 2}));
    // No texture channel: (0, 0) per vertex.
    const auto& uv = mesh.stream<backend::Float2>(backend::TexCoords);
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[3], (backend::Float2{0, 0}));
    const auto& weights = mesh.stream<backend::Float4>(6);
    ASSERT_EQ(weights.size(), 4u);
    // Weights are scaled to a sum of 1: 0.7 / 0.7 = 1 for vertex 0. Vertices 1 to 3 have no weight
    // at all, so their sum is 0 and they must stay at zero instead of becoming NaN.
    EXPECT_EQ(weights[0], (backend::Float4{1, 0, 0, 0}));
    for (int v = 1; v < 4; ++v) EXPECT_EQ(weights[v], (backend::Float4{0, 0, 0, 0}));
    const auto* entry = skeletons.find_by_mesh("M");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->root_bone, nodes.object_by_name("Root"));
}

// A face with more than three corners is an error, unlike a short one, which is skipped. The
// exception has to come before the factory is asked for a mesh, so that no half-imported mesh is
// left behind.
TEST(MeshImporter, FaceOfFourThrows) {
    CheckedModel model;
    auto& face = model.mesh().mFaces[1];
    // The old index array is freed here because the scene's destructor will only see the new one.
    delete[] face.mIndices;
    face.mNumIndices = 4;
    face.mIndices = new unsigned[4]{0, 1, 2, 3};
    auto scene = engine::create_scene({});
    NodeTreeBuilder nodes(&model.scene, scene.get());
    SkeletonRegistry skeletons;
    FakeMeshCreate factory;
    EXPECT_THROW(MeshImporter(&model.scene, &factory, &skeletons, &nodes), std::runtime_error);
    EXPECT_TRUE(factory.made.empty());
}

}  // namespace
}  // namespace velmar::modelIO::test
