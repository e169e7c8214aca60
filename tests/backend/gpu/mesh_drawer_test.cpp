// MeshBindState and MeshDrawer against a context that records its calls: when the
// buffers are bound again, what is drawn, and the refusals.
#include "backend/contexts/mesh_drawer.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "device_fixture.hpp"
#include "null_device_context.hpp"
#include "dxbc_asm/assembler.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace velmar::backend {
namespace {

using test::code;
using test::position_vs;
using test::white_ps;

using namespace velmar::gpu;

// Stands in for the D3D11 context and turns each binding or draw call into a short string, so that
// a test can compare whole call sequences, order included.
class CallRecorder final : public test::NullDeviceContext {
public:
    std::vector<std::string> calls;

    // Writes the first slot, the number of buffers and then each stride: "vb 0 1 12" is one buffer
    // in slot 0 with a stride of 12. Buffer pointers and offsets are left out, so the tests can't
    // tell one buffer from another here.
    void IASetVertexBuffers(UINT s, UINT n, ID3D11Buffer* const*, const UINT* strides, const UINT*) override {
        std::string line = "vb " + std::to_string(s) + " " + std::to_string(n);
        for (UINT i = 0; i < n; ++i) line.append(" ").append(std::to_string(strides[i]));
        calls.push_back(line);
    }
    void IASetIndexBuffer(ID3D11Buffer*, DXGI_FORMAT f, UINT o) override {
        // The format is written as its number; 42 is DXGI_FORMAT_R32_UINT, which fits the 4-byte
        // indices mesh_with writes.
        calls.push_back("ib " + std::to_string(int(f)) + " " + std::to_string(o));
    }
    void Draw(UINT n, UINT s) override { calls.push_back("draw " + std::to_string(n) + " " + std::to_string(s)); }
    void DrawIndexed(UINT n, UINT s, INT b) override {
        // Index count, first index, base vertex.
        calls.push_back("indexed " + std::to_string(n) + " " + std::to_string(s) + " " + std::to_string(b));
    }

    // Returns what was recorded and leaves the list empty, so each check sees only the calls made
    // since the one before.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Strings = std::vector<std::string>;

class MeshDrawerTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Shader, pipeline and meshes are made on the real device; only the calls under test go to
        // the recorder.
        immediate = device->create_immediate_context();
        shader = immediate->create_shader("white", {code(position_vs), code(white_ps), {}});
        ASSERT_TRUE(shader);
        GraphicsPipelineDesc desc;
        desc.attributes = {{2, 0, 0}};
        desc.viewports = {{0, 0, 8, 8, 0, 1}};
        desc.shader = shader;
        pipeline = immediate->create_pipeline(desc);
        provider = [this] { return pipeline; };
        indexed = mesh_with(36, true);
        plain = mesh_with(36, false);
    }
    void TearDown() override {
        // Everything made from the device is let go before the base fixture tears down.
        indexed.reset();
        plain.reset();
        pipeline.reset();
        shader.reset();
        immediate.reset();
        DeviceTest::TearDown();
    }

    // `vertices` positions of stride 12, and 12 indices when `with_indices`.
    std::shared_ptr<Mesh> mesh_with(std::size_t vertices, bool with_indices) {
        auto mesh = immediate->create_mesh(Mesh::Triangles);
        // 36 vertices of 12 bytes make a stream of 432 bytes, and dividing by the stride again
        // gives the 36 of an unindexed draw.
        const std::vector<std::array<float, 3>> points(vertices, std::array<float, 3>{0, 0, 0});
        immediate->write_vertex_data(static_cast<std::uint32_t>(mesh->id), &points, 0, 4, 12, 0);
        if (with_indices) {
            // Four triples make 12 indices, the count that whole draws show and that ranges are
            // checked against. All of them point at the first three vertices.
            const std::vector<std::array<unsigned, 3>> idx(4, std::array<unsigned, 3>{0, 1, 2});
            immediate->write_index_data(static_cast<std::uint32_t>(mesh->id), &idx, 4, 12);
        }
        return mesh;
    }

    // Hands out the one recorder each time, so every bind state or drawer in a test writes to the
    // same list.
    ComPtr<ID3D11DeviceContext> ctx() { return ComPtr<ID3D11DeviceContext>::share(&recorder); }

    CallRecorder recorder;
    ResourceTank tank;
    PipelineProvider provider;
    std::shared_ptr<IDeviceContext<0>> immediate;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<GraphicsPipeline> pipeline;
    std::shared_ptr<Mesh> indexed;
    std::shared_ptr<Mesh> plain;
};

TEST_F(MeshDrawerTest, RepeatedWholeDrawsBindOnce) {
    MeshBindState state(dx(), provider, ctx(), tank);
    state.bind_mesh(indexed);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0", "indexed 12 0 0"}));
    state.bind_mesh(indexed);
    EXPECT_EQ(recorder.take(), (Strings{"indexed 12 0 0"}));
    // Another mesh binds again: without indices, a plain draw of 432 / 12 vertices.
    state.bind_mesh(plain);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "draw 36 0"}));
    // Two buffers of the indexed mesh, vertices and indices, and one of the plain mesh. Drawing
    // the first mesh twice adds nothing.
    EXPECT_EQ(state.kept_buffer_count(), 3u);
}

TEST_F(MeshDrawerTest, RangeDrawsBindWhenTheRangeChangesAndWholeDrawsAfterThemAlways) {
    MeshBindState state(dx(), provider, ctx(), tank);
    state.bind_mesh_range(indexed, 0, 6);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0", "indexed 6 0 0"}));
    // The same range again needs no binding, but moving the start from 0 to 6 below does, although
    // mesh and count stay the same.
    state.bind_mesh_range(indexed, 0, 6);
    EXPECT_EQ(recorder.take(), (Strings{"indexed 6 0 0"}));
    state.bind_mesh_range(indexed, 6, 6);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0", "indexed 6 6 0"}));
    state.bind_mesh(indexed);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0", "indexed 12 0 0"}));
    // Unlike in the test above, a repeated whole draw binds again here: once a range has been
    // drawn, whole draws no longer take the shortcut.
    state.bind_mesh(indexed);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0", "indexed 12 0 0"}));
}

TEST_F(MeshDrawerTest, IndexRangeLimitsAndMissingIndices) {
    velmar::test::ScopedCapture log("device");
    MeshBindState state(dx(), provider, ctx(), tank);
    state.bind_mesh_range(indexed, 6, 6);  // start + count == 12: drawn
    EXPECT_EQ(recorder.take().back(), "indexed 6 6 0");
    state.bind_mesh_range(indexed, 6, 7);  // one more: warned, not drawn
    // Buffers are bound before the range is checked, so a refused draw still leaves its binding
    // calls and lacks only the "indexed" line.
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0"}));
    EXPECT_TRUE(log.contains("Draw Index + offset doesn't match", spdlog::level::warn));
    // The wrapped sum of 8 is below the 12 indices, so a check done in 32 bits would let this
    // range through; the sum has to be compared in a wider type or in another way.
    state.bind_mesh_range(indexed, 0xFFFFFFF8u, 0x10u);  // start + count wraps to 8 in 32 bits
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12", "ib 42 0"}));
    state.bind_mesh_range(plain, 0, 3);
    EXPECT_EQ(recorder.take(), (Strings{"vb 0 1 12"}));
    EXPECT_TRUE(log.contains("No Indices in Draw with Index", spdlog::level::warn));
}

TEST_F(MeshDrawerTest, MissingStreamIsRefusedAlsoWithoutRebind) {
    velmar::test::ScopedCapture log("backend");
    const auto held = dx().meshes.mesh_data(indexed->id);
    const MeshData& entry = *held;
    // The mesh has stream 0 only, so the first attribute is met and the second is not.
    MeshDrawer drawer(ctx(), {{2, 0, 0}, {3, 3, 3}});
    const std::string text = "Mesh " + std::to_string(indexed->id) + " Doesn't Have Resource Id 3";
    for (bool rebind : {true, false}) {
        try {
            drawer.draw_mesh(entry, rebind);
            ADD_FAILURE() << "no exception";
        } catch (const excpt::InvalidConfigError& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
        EXPECT_THROW(drawer.draw_mesh_indexed(entry, 0, 3, rebind), excpt::InvalidConfigError);
    }
    // Not even the stream that exists was bound: the attributes are checked before the first call
    // on the context.
    EXPECT_TRUE(recorder.calls.empty());
    // Logged once for the mesh however often the passes try it, though every try throws.
    int logged = 0;
    for (const auto& line : log.sink().lines()) logged += line.message == text;
    // The loop made four failing tries, two for each rebind value.
    EXPECT_EQ(logged, 1);
}

TEST_F(MeshDrawerTest, NoRebindDrawsOnlyAndNoAttributesDrawNothing) {
    const auto held = dx().meshes.mesh_data(indexed->id);
    const MeshData& entry = *held;
    MeshDrawer drawer(ctx(), {{2, 0, 0}});
    // With rebind off the drawer issues the draw alone and relies on the buffers the context
    // already has. Without attributes nothing is drawn even with rebind on.
    drawer.draw_mesh(entry, false);
    drawer.draw_mesh_indexed(entry, 3, 3, false);
    EXPECT_EQ(recorder.take(), (Strings{"indexed 12 0 0", "indexed 3 3 0"}));
    MeshDrawer empty(ctx(), {});
    empty.draw_mesh(entry, true);
    empty.draw_mesh_indexed(entry, 0, 3, true);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(MeshDrawerTest, ProviderAndIdFailures) {
    // An empty std::function: calling it throws bad_function_call, which bind_mesh lets through to
    // the caller.
    PipelineProvider none;
    MeshBindState without(dx(), none, ctx(), tank);
    EXPECT_THROW(without.bind_mesh(indexed), std::bad_function_call);
    auto ghost = std::make_shared<GraphicsPipeline>();
    // The pipeline object exists but no manager made it, so the failure comes from looking its id
    // up. The stray mesh below fails the same way, this time with a valid provider.
    ghost->id = 999;
    PipelineProvider unknown = [ghost] { return ghost; };
    MeshBindState missing(dx(), unknown, ctx(), tank);
    EXPECT_THROW(missing.bind_mesh(indexed), std::out_of_range);
    auto stray = std::make_shared<Mesh>();
    stray->id = 4242;
    MeshBindState state(dx(), provider, ctx(), tank);
    EXPECT_THROW(state.bind_mesh(stray), std::out_of_range);
    // Covers all three cases: each lookup failed before anything was bound or drawn.
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
}  // namespace velmar::backend
