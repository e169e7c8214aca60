// The model import's mesh factory over the render back end's device.
#include "model_io/import/mesh_create.hpp"
#include "scene_ops_fixture.hpp"

#include <gtest/gtest.h>

namespace velmar::vosk::test {
namespace {

using MeshCreateTest = engine::test::RenderBackendFixture;

// Two meshes are made from one factory, so the test can show that they get ids of their own and
// share no data.
TEST_F(MeshCreateTest, MakesNewEmptyTriangleMeshesOnTheDevice) {
    modelIO::MeshCreate create(*engine::render_backend());
    auto first = create.create_mesh();
    auto second = create.create_mesh();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(first->id(), first->mesh()->id);
    for (auto* mesh : {first.get(), second.get()}) {
        EXPECT_TRUE(is_triangle_list(mesh->draw_mode()));
        EXPECT_FALSE(mesh->is_dynamic());
        // The vector starts with a marker value, so a read that cleared or resized it would show.
        // Reading a mesh without a vertex stream must leave the caller's vector as it was.
        std::vector<backend::Float3> positions{{9, 9, 9}};
        backend::get_mesh_vertices(*mesh, positions);
        EXPECT_EQ(positions, (std::vector<backend::Float3>{{9, 9, 9}})) << "an empty mesh has no stream to read";
    }

    // The streams go to the device and come back from it.
    const std::vector<backend::Float3> corners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    backend::set_mesh_vertices(*first, corners);
    backend::set_mesh_indices(*first, {{0, 1, 2}});
    std::vector<backend::Float3> read;
    std::vector<backend::Triangle> triangles;
    backend::get_mesh_vertices(*first, read);
    backend::get_mesh_indices(*first, triangles);
    EXPECT_EQ(read, corners);
    EXPECT_EQ(triangles, (std::vector<backend::Triangle>{{0, 1, 2}}));
    // Read only after the first mesh was filled: if the two meshes shared a buffer, the three
    // corners would turn up here.
    std::vector<backend::Float3> untouched;
    backend::get_mesh_vertices(*second, untouched);
    EXPECT_TRUE(untouched.empty());
}

}  // namespace
}  // namespace velmar::vosk::test
