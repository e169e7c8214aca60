/*
 * Drives mesh storage by three routes: typed helpers on a wrapper handle, raw attribute calls that
 * carry their payload in a std::any, and deferred updates recorded into a command list. The tests
 * write through a route, then check either the manager's record (buffer, stride, components) or
 * the values read back. Immediate writes show up in the next read. Deferred ones change the
 * buffers in the record at once, but their contents arrive when the command list executes.
 */
#include "backend/resources/mesh_manager.hpp"

#include "device_fixture.hpp"

#include "backend/resources/deferred_mesh_update.hpp"
#include "backend/core/backend_errors.hpp"
#include "backend/resources/mesh_stream_io.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmar::backend::test {
namespace {

using namespace velmar::gpu;

// Asks D3D11 for the allocated size, so the expectations test the real buffer and not the
// manager's bookkeeping.
UINT width_of(ID3D11Buffer* buffer) {
    D3D11_BUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.ByteWidth;
}

// Element i is {i, i + 0.5, -i}, so ramp(3) ends with {2, 2.5, -2}. Floats hold these values
// exactly at the sizes used here, which is why read-backs can be compared with ==.
std::vector<Float3> ramp(std::size_t n) {
    std::vector<Float3> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = {float(i), float(i) + 0.5f, -float(i)};
    return out;
}

// Handles over the test device's mesh manager.
class MeshTest : public DeviceTest {
protected:
    // The base set-up must run first, because dx() is used right after it.
    void SetUp() override {
        DeviceTest::SetUp();
        meshes = &dx().meshes;
    }

    // Each call registers a new mesh and gives its owner to the wrapper, so the entry lives as
    // long as the wrapper does.
    std::shared_ptr<MeshWrapperImpl> handle() {
        return std::make_shared<MeshWrapperImpl>(meshes->create_mesh(Mesh::Triangles), device.get());
    }
    // Refers to the manager's live record, so later updates show through it. A test that needs the
    // earlier state has to copy it first.
    MeshData& data(const MeshWrapper& mesh) { return *meshes->mesh_data(mesh.id()); }

    MeshManager* meshes = nullptr;
};

TEST_F(MeshTest, IdsCountFromOneAndTheLastOwnerRemovesTheEntry) {
    velmar::test::ScopedCapture cap("device");
    auto first = meshes->create_mesh(Mesh::Triangles);
    auto second = meshes->create_mesh(Mesh::Patch{3});
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(std::get<Mesh::Patch>(second->draw_mode).value, 3u);
    EXPECT_TRUE(cap.contains("Create Mesh", spdlog::level::debug));
    EXPECT_FALSE(cap.contains("Remove Mesh"));
    // The local pointer is the sole owner, so resetting it removes entry 1 and writes the log
    // line, while entry 2 stays reachable.
    first.reset();
    EXPECT_TRUE(cap.contains("Remove Mesh", spdlog::level::debug));
    EXPECT_THROW(meshes->mesh_data(1), std::out_of_range);
    EXPECT_NO_THROW(meshes->mesh_data(2));
    EXPECT_EQ(meshes->create_mesh(Mesh::Triangles)->id, 3);  // ids are never reused
}

TEST_F(MeshTest, StreamFollowsTheDataSizeAndReusesItsBufferForTheSameSize) {
    auto mesh = handle();
    set_mesh_vertices(*mesh, ramp(24));
    // Taken by value, so the old buffer can still be compared after the record has moved on to
    // another one.
    const VertexStream first = data(*mesh).streams.at(Vertices);
    // 24 vertices of three 4-byte floats take 24 x 12 = 288 bytes.
    EXPECT_EQ(width_of(first.buffer.get()), 288u);
    EXPECT_EQ(first.stride, 12u);
    EXPECT_EQ(first.components, 3u);

    set_mesh_vertices(*mesh, ramp(36));
    ID3D11Buffer* grown = data(*mesh).streams.at(Vertices).buffer.get();
    EXPECT_NE(grown, first.buffer.get());
    // 36 x 12 = 432 bytes no longer match the 288 allocated before, so a new buffer was needed.
    EXPECT_EQ(width_of(grown), 432u);

    const auto values = ramp(36);
    // Equal byte size is what allows reuse: 432 bytes again, so the same buffer is written in
    // place.
    set_mesh_vertices(*mesh, ramp(36));
    EXPECT_EQ(data(*mesh).streams.at(Vertices).buffer.get(), grown);

    std::vector<Float3> read;
    get_mesh_vertices(*mesh, read);
    EXPECT_EQ(read, values);
}

TEST_F(MeshTest, ReadsOfMissingStreamsLeaveTheVectorAndTypesAreChecked) {
    auto mesh = handle();
    // The vector starts with a marker value, so a reader that cleared or resized it for a missing
    // stream would be noticed.
    std::vector<Float3> normals = {{7, 7, 7}};
    get_mesh_normals(*mesh, normals);
    EXPECT_EQ(normals, (std::vector<Float3>{{7, 7, 7}}));
    std::vector<Triangle> indices = {{1, 2, 3}};
    get_mesh_indices(*mesh, indices);
    EXPECT_EQ(indices, (std::vector<Triangle>{{1, 2, 3}}));

    const ScalarKind floats = scalar_float;
    const std::any pairs = std::vector<Float2>{{1, 2}};
    // A stride of 12 over 4-byte components asks for three floats per element, but the payload
    // holds Float2, so the std::any cast throws.
    EXPECT_THROW(mesh->set_attribute(pairs, &floats, 4, 12, Normals), std::bad_any_cast);
    mesh->set_attribute(pairs, &floats, 4, 20, Normals);  // five components: nothing
    const ScalarKind other = 2;
    // Size and stride fit the Float2 payload here (8 / 4 = 2), so the scalar kind alone turns this
    // call into a no-op.
    mesh->set_attribute(pairs, &other, 4, 8, Normals);
    // The call that threw must not leave a half-made stream entry behind either.
    EXPECT_TRUE(data(*mesh).streams.empty());
}

TEST_F(MeshTest, UnsignedStreamsIndicesAndExtraAttributesRoundTrip) {
    auto mesh = handle();
    const ScalarKind uints = scalar_uint;
    const std::vector<std::array<std::uint32_t, 3>> ids = {{1, 2, 3}, {4, 5, 6}};
    mesh->set_attribute(std::any(ids), &uints, 4, 12, 7);
    std::vector<std::array<std::uint32_t, 3>> ids_back;
    // Writing passes the vector itself in the std::any, while reading passes a pointer to it, so
    // that the callee can fill the caller's vector.
    mesh->get_attribute(std::any(&ids_back), &uints, 4, 12, 7);
    EXPECT_EQ(ids_back, ids);

    set_mesh_indices(*mesh, {{0, 1, 2}, {2, 1, 3}});
    // Two triangles of three 4-byte indices: 2 x 12 = 24 bytes.
    EXPECT_EQ(width_of(data(*mesh).index.buffer.get()), 24u);
    EXPECT_EQ(data(*mesh).index.components, 3u);
    std::vector<Triangle> indices;
    get_mesh_indices(*mesh, indices);
    EXPECT_EQ(indices, (std::vector<Triangle>{{0, 1, 2}, {2, 1, 3}}));

    EXPECT_FALSE(mesh->is_dynamic());
    // Each row is split over two streams: the second member lands in slot 6 and slot 5 takes the
    // other. With two rows of four 4-byte values, either buffer holds 2 x 16 = 32 bytes. Setting
    // these attributes is also what turns the mesh dynamic.
    set_mesh_extra_attributes(*mesh, {{{1, 2, 3, 4}, {0.5f, 0.25f, 0.125f, 0.125f}}, {{5, 6, 7, 8}, {1, 0, 0, 0}}});
    EXPECT_TRUE(mesh->is_dynamic());
    EXPECT_EQ(width_of(data(*mesh).streams.at(5).buffer.get()), 32u);
    EXPECT_EQ(width_of(data(*mesh).streams.at(6).buffer.get()), 32u);
    std::vector<Float4> weights;
    const ScalarKind floats = scalar_float;
    mesh->get_attribute(std::any(&weights), &floats, 4, 16, 6);
    EXPECT_EQ(weights, (std::vector<Float4>{{0.5f, 0.25f, 0.125f, 0.125f}, {1, 0, 0, 0}}));
}

TEST_F(MeshTest, TangentsOfAnyStoredLengthAreAccepted) {
    // Stored meshes may carry one tangent per triangle corner instead of one per vertex.
    auto mesh = handle();
    set_mesh_vertices(*mesh, ramp(4));
    // Six tangents against four vertices: stream lengths are not compared with each other, and the
    // read returns all six.
    set_mesh_tangents(*mesh, ramp(6));
    std::vector<Float3> tangents;
    get_mesh_tangents(*mesh, tangents);
    EXPECT_EQ(tangents, ramp(6));
}

TEST_F(MeshTest, UnknownMeshIdIsRejectedAndAnEmptyStreamCannotBeWritten) {
    auto mesh = handle();
    // The number is saved before the wrapper goes, since dropping the wrapper removes the entry
    // and leaves the id unknown.
    const auto id = static_cast<std::uint32_t>(mesh->id());
    mesh.reset();
    const std::vector<Float3> values = ramp(3);
    EXPECT_THROW(write_vertex_data(*meshes, dx().group, id, std::any(&values), 0, 4, 12, 0), std::out_of_range);

    auto other = handle();
    // No vertices would mean a buffer of zero bytes, which is reported as an allocation error and
    // not skipped silently.
    EXPECT_THROW(set_mesh_vertices(*other, {}), excpt::ResourceAllocationError);
}

TEST_F(MeshTest, ShapeBuildersFillEveryStreamOfTheGivenHandle) {
    auto box = handle();
    // The builder fills the handle it is given and returns that same handle, not a new mesh.
    EXPECT_EQ(build_box_mesh(box, {1, 1, 1}, {2, 2, 2}), box);
    std::vector<Float3> positions, normals, tangents;
    std::vector<Float2> uvs;
    std::vector<Triangle> triangles;
    get_mesh_vertices(*box, positions);
    get_mesh_normals(*box, normals);
    get_mesh_tex_coords(*box, uvs);
    get_mesh_tangents(*box, tangents);
    get_mesh_indices(*box, triangles);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(normals.size(), positions.size());
    EXPECT_EQ(uvs.size(), positions.size());
    EXPECT_EQ(tangents.size(), positions.size());
    // Six faces of 2 x 2 cells with two triangles per cell give 48.
    EXPECT_EQ(triangles.size(), 6u * 2 * 2 * 2);

    auto sphere = handle();
    build_sphere_mesh(sphere, 0.5, 32, 16);
    get_mesh_vertices(*sphere, positions);
    ASSERT_FALSE(positions.empty());
    // Every vertex has to lie at the radius from the origin; the tolerance absorbs float rounding.
    for (const auto& p : positions) EXPECT_NEAR(std::hypot(p[0], p[1], p[2]), 0.5, 1e-5);
    get_mesh_tangents(*sphere, tangents);
    EXPECT_EQ(tangents.size(), positions.size());

    for (auto mesh : {build_cone_mesh(handle(), 1.0, 1.0, 8, 2), build_plane_mesh(handle(), {1, 2}, {3, 1})}) {
        get_mesh_vertices(*mesh, positions);
        get_mesh_tangents(*mesh, tangents);
        EXPECT_FALSE(positions.empty());
        EXPECT_EQ(tangents.size(), positions.size());
    }
}

// Deferred updates record their copies and keep every buffer they touch in the tank.
TEST_F(MeshTest, DeferredUpdatesCreateResizeOrReuseBuffersAndRecordTheCopy) {
    auto mesh = handle();
    const auto id = static_cast<std::uint32_t>(mesh->id());
    ComPtr<ID3D11DeviceContext> deferred;
    ASSERT_EQ(dx().group.device->CreateDeferredContext(0, deferred.put()), S_OK);
    ResourceTank tank;

    // The mesh has no stream yet, so this creates one of 3 x 12 = 36 bytes and puts the new buffer
    // in the tank.
    update_mesh_stream(*meshes, tank, deferred.get(), id, std::any(ramp(3)), scalar_float, 4, 12, Vertices);
    const VertexStream first = data(*mesh).streams.at(Vertices);
    EXPECT_EQ(width_of(first.buffer.get()), 36u);
    EXPECT_EQ(first.stride, 12u);
    EXPECT_EQ(first.components, 3u);
    EXPECT_EQ(tank.size(), 1u);

    // The size is unchanged, so the buffer is reused, yet the tank grows again: it counts touches,
    // not distinct buffers.
    update_mesh_stream(*meshes, tank, deferred.get(), id, std::any(ramp(3)), scalar_float, 4, 12, Vertices);
    EXPECT_EQ(data(*mesh).streams.at(Vertices).buffer.get(), first.buffer.get());
    EXPECT_EQ(tank.size(), 2u);

    update_mesh_stream(*meshes, tank, deferred.get(), id, std::any(ramp(4)), scalar_float, 4, 12, Vertices);
    EXPECT_EQ(width_of(data(*mesh).streams.at(Vertices).buffer.get()), 48u);
    EXPECT_EQ(tank.size(), 4u);  // the old and the new buffer

    // Shrinking reallocates as well: 2 x 12 = 24 bytes replace the 48, because the width has to
    // match the data exactly.
    update_mesh_stream(*meshes, tank, deferred.get(), id, std::any(ramp(2)), scalar_float, 4, 12, Vertices);
    EXPECT_EQ(width_of(data(*mesh).streams.at(Vertices).buffer.get()), 24u);

    update_mesh_index(*meshes, tank, deferred.get(), id, std::any(std::vector<Triangle>{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}),
                      4, 12);
    EXPECT_EQ(width_of(data(*mesh).index.buffer.get()), 36u);
    EXPECT_EQ(data(*mesh).index.components, 3u);

    // 20 / 4 = five components. The deferred route throws for this, where set_attribute ignores
    // the same shape without an error.
    EXPECT_THROW(update_mesh_index(*meshes, tank, deferred.get(), id, std::any(std::vector<Triangle>{}), 4, 20),
                 excpt::InvalidConfigError);
    EXPECT_THROW(update_mesh_stream(*meshes, tank, deferred.get(), id, std::any(ramp(1)), 3, 4, 12, Vertices),
                 excpt::InvalidConfigError);
    // A stride of 8 selects two floats per element, which the Float3 payload cannot be cast to.
    EXPECT_THROW(update_mesh_stream(*meshes, tank, deferred.get(), id, std::any(ramp(1)), scalar_float, 4, 8, Vertices),
                 std::bad_any_cast);
    EXPECT_THROW(update_mesh_stream(*meshes, tank, deferred.get(), 99, std::any(ramp(1)), scalar_float, 4, 12, Vertices),
                 std::out_of_range);

    // Nothing reaches the buffers until the recording executes.
    ComPtr<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.put()), S_OK);
    {
        // The lock covers just the use of the immediate context; the scope releases it before the
        // read-backs below.
        std::lock_guard lock(dx().group.mutex);
        dx().group.immediate->ExecuteCommandList(list.get(), FALSE);
    }
    std::vector<Float3> read;
    get_mesh_vertices(*mesh, read);
    // The copies run in recorded order, so the last accepted update, with two vertices, is what
    // remains. The rejected calls above left no trace in the stream.
    EXPECT_EQ(read, ramp(2));
    std::vector<Triangle> indices;
    get_mesh_indices(*mesh, indices);
    EXPECT_EQ(indices, (std::vector<Triangle>{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}));
}

}  // namespace
}  // namespace velmar::backend::test
