// What a recorded draw costs the heap: every call of operator new on the recording thread is
// counted, so a draw that builds its vertex-buffer arrays or copies its pipeline's description
// shows at once. The UI layer records one range draw per command, every frame. (The device's own
// thread, still running the set-up's uploads, is not counted.)
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/contexts/mesh_drawer.hpp"
#include "../gpu/device_fixture.hpp"
#include "../gpu/null_device_context.hpp"
#include "support/counted_new.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

long allocations = 0;
thread_local bool counted_thread = false;

void count(std::size_t) {
    if (counted_thread) ++allocations;
}

}  // namespace

namespace velmar::backend {
namespace {

using test::code;
using test::position_vs;
using test::white_ps;

class DrawAllocationsTest : public test::DeviceTest {
protected:
    void SetUp() override {
        velmar::test::set_allocation_hook(count);
        DeviceTest::SetUp();
        immediate = device->create_immediate_context();
        shader = immediate->create_shader("white", {code(position_vs), code(white_ps), {}});
        ASSERT_TRUE(shader);
        // Positions alone, and positions with texture coordinates (the layer's kind of layout).
        for (const auto& attributes : {std::vector<VertexAttribute>{{2, 0, 0}},
                                       std::vector<VertexAttribute>{{2, 0, 0}, {1, 3, 3}}}) {
            GraphicsPipelineDesc desc;
            desc.attributes = attributes;
            desc.viewports = {{0, 0, 8, 8, 0, 1}};
            desc.shader = shader;
            pipelines.push_back(immediate->create_pipeline(desc));
            ASSERT_TRUE(pipelines.back());
        }
        current = pipelines.front();
        provider = [this] { return current; };
        for (int i = 0; i < 2; ++i) {
            auto mesh = immediate->create_mesh(Mesh::Triangles);
            const auto id = static_cast<std::uint32_t>(mesh->id);
            const std::vector<std::array<float, 3>> points(36, std::array<float, 3>{0, 0, 0});
            const std::vector<std::array<float, 2>> coords(36, std::array<float, 2>{0, 0});
            const std::vector<std::array<unsigned, 3>> idx(12, std::array<unsigned, 3>{0, 1, 2});
            immediate->write_vertex_data(id, &points, 0, 4, 12, 0);
            immediate->write_vertex_data(id, &coords, 0, 4, 8, 3);
            immediate->write_index_data(id, &idx, 4, 12);
            meshes.push_back(std::move(mesh));
        }
    }
    void TearDown() override {
        meshes.clear();
        current.reset();
        pipelines.clear();
        shader.reset();
        immediate.reset();
        DeviceTest::TearDown();
    }

    gpu::ComPtr<gpu::ID3D11DeviceContext> ctx() { return gpu::ComPtr<gpu::ID3D11DeviceContext>::share(&recorder); }

    test::NullDeviceContext recorder;
    ResourceTank tank;
    PipelineProvider provider;
    std::shared_ptr<IDeviceContext<0>> immediate;
    std::shared_ptr<Shader> shader;
    std::vector<std::shared_ptr<GraphicsPipeline>> pipelines;
    std::shared_ptr<GraphicsPipeline> current;
    std::vector<std::shared_ptr<Mesh>> meshes;
};

TEST_F(DrawAllocationsTest, DrawsAfterTheFirstOfEachMeshAndPipelineAllocateNothing) {
    counted_thread = true;
    MeshBindState state(dx(), provider, ctx(), tank);
    // One round: range draws that move along a mesh (each binds again), whole draws, both
    // meshes, under both pipelines.
    const auto round = [&] {
        for (const auto& pipeline : pipelines) {
            current = pipeline;
            for (const auto& mesh : meshes) {
                for (std::uint32_t first = 0; first < 36; first += 6) state.bind_mesh_range(mesh, first, 6);
                state.bind_mesh_range(mesh, 0, 36);
                state.bind_mesh_range(mesh, 0, 36);
                state.bind_mesh(mesh);
            }
        }
    };
    round();  // keeps each buffer once and sizes the arrays
    const long before = allocations;
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(allocations - before, 0) << "over 20 rounds of " << 2 * 2 * 9 << " draws";
    counted_thread = false;
    EXPECT_EQ(state.kept_buffer_count(), 6u);  // two meshes, three buffers each
}

TEST_F(DrawAllocationsTest, ARecordingsDrawsAllocateOnlyItsArraysOnce) {
    // Every pass records into a new state: its first draws size its arrays once each (the
    // attributes, the three stream arrays, the kept buffers), however many draws follow.
    counted_thread = true;
    const long before = allocations;
    {
        MeshBindState state(dx(), provider, ctx(), tank);
        for (const auto& mesh : meshes)
            for (std::uint32_t first = 0; first < 36; first += 3) state.bind_mesh_range(mesh, first, 3);
    }
    counted_thread = false;
    EXPECT_LE(allocations - before, 5);
}

}  // namespace
}  // namespace velmar::backend
