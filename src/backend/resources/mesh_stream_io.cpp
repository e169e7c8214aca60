/*
 * Moves vertex and index data between host vectors wrapped in a std::any and the meshes kept by
 * the mesh manager. The four entry points turn the component and element sizes into a component
 * count N, and dispatch_stream_type then calls the matching template helper. Each helper unwraps
 * the std::any first, takes the group mutex next, and looks up the mesh and calls the manager on
 * the immediate context while still holding it.
 */
#include "backend/resources/mesh_stream_io.hpp"

#include "backend/core/dev_group.hpp"
#include "backend/core/stream_values.hpp"
#include "backend/resources/mesh_manager.hpp"

#include <array>
#include <mutex>
#include <vector>

namespace velmar::backend {

namespace {

template <class T, std::size_t N>
void write_vertices(MeshManager& meshes, DevGroup& group, std::uint32_t id, const std::any& data,
                    std::uint32_t attribute) {
    // Unwrapped before the lock and the lookup, so a std::any of the wrong type throws without
    // touching the mutex, and does so even when the mesh id is unknown too.
    const auto bytes = gsl::as_bytes(stream_values<T, N>(data));
    std::lock_guard lock(group.mutex);
    // `entry` refers to what this handle points at, so the handle stays a named local until the
    // manager call has returned.
    const auto held_entry = meshes.mesh_data(static_cast<std::int32_t>(id));
    MeshData& entry = *held_entry;
    // `bytes` is only a view and owns nothing, so the storage found in the same `data` is passed
    // along beside it.
    const auto owner = stream_storage<T, N>(data);
    if constexpr (N == 2) meshes.write_vertex_data_2(*group.immediate, entry, bytes, N, attribute, owner);
    if constexpr (N == 3) meshes.write_vertex_data_3(*group.immediate, entry, bytes, N, attribute, owner);
    if constexpr (N == 4) meshes.write_vertex_data_4(*group.immediate, entry, bytes, N, attribute, owner);
}

template <class T, std::size_t N>
void read_vertices(MeshManager& meshes, DevGroup& group, std::uint32_t id, const std::any& data,
                   std::uint32_t attribute) {
    // The cast needs this exact pointer type. A pointer to a const vector, which a write accepts,
    // is a different type and throws std::bad_any_cast here.
    auto* out = std::any_cast<std::vector<std::array<T, N>>*>(data);
    std::lock_guard lock(group.mutex);
    const auto held_entry = meshes.mesh_data(static_cast<std::int32_t>(id));
    MeshData& entry = *held_entry;
    auto& ctx = *group.immediate;
    // Any T other than float takes the unsigned branch. The discarded branches are not
    // instantiated, so `*out` only has to fit the one reader that matches T and N.
    if constexpr (std::is_same_v<T, float>) {
        if constexpr (N == 2) meshes.read_vertex_data_f2(ctx, entry, *out, attribute);
        if constexpr (N == 3) meshes.read_vertex_data_f3(ctx, entry, *out, attribute);
        if constexpr (N == 4) meshes.read_vertex_data_f4(ctx, entry, *out, attribute);
    } else {
        if constexpr (N == 2) meshes.read_vertex_data_u2(ctx, entry, *out, attribute);
        if constexpr (N == 3) meshes.read_vertex_data_u3(ctx, entry, *out, attribute);
        if constexpr (N == 4) meshes.read_vertex_data_u4(ctx, entry, *out, attribute);
    }
}

template <std::size_t N>
void write_indices(MeshManager& meshes, DevGroup& group, std::uint32_t id, const std::any& data) {
    const auto bytes = gsl::as_bytes(stream_values<std::uint32_t, N>(data));
    std::lock_guard lock(group.mutex);
    const auto held_entry = meshes.mesh_data(static_cast<std::int32_t>(id));
    MeshData& entry = *held_entry;
    // N * 4 is the size in bytes of one element, as an index is a 32-bit unsigned: triangles (N =
    // 3) pass 12 bytes and 3 indices.
    meshes.write_index_data(*group.immediate, entry, bytes, N * 4, N, stream_storage<std::uint32_t, N>(data));
}

template <std::size_t N>
void read_indices(MeshManager& meshes, DevGroup& group, std::uint32_t id, const std::any& data) {
    // As for vertices, a mismatched vector type throws before the mutex is taken.
    auto* out = std::any_cast<std::vector<std::array<std::uint32_t, N>>*>(data);
    std::lock_guard lock(group.mutex);
    const auto held_entry = meshes.mesh_data(static_cast<std::int32_t>(id));
    MeshData& entry = *held_entry;
    auto& ctx = *group.immediate;
    if constexpr (N == 2) meshes.read_index_data_u2(ctx, entry, *out);
    if constexpr (N == 3) meshes.read_index_data_u3(ctx, entry, *out);
    if constexpr (N == 4) meshes.read_index_data_u4(ctx, entry, *out);
}

}  // namespace

void write_vertex_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                       const int& component_type, std::size_t component_size, std::size_t element_size,
                       const int& attribute) {
    // For example, component size 4 and element size 12 give N = 3, and with component type 0 this
    // runs write_vertices<float, 3>.
    dispatch_stream_type(component_type, component_count(component_size, element_size), [&]<class T, std::size_t N>() {
        write_vertices<T, N>(meshes, group, mesh_id, data, static_cast<std::uint32_t>(attribute));
    });
}

void read_vertex_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                      const int& component_type, std::size_t component_size, std::size_t element_size,
                      const int& attribute) {
    dispatch_stream_type(component_type, component_count(component_size, element_size), [&]<class T, std::size_t N>() {
        read_vertices<T, N>(meshes, group, mesh_id, data, static_cast<std::uint32_t>(attribute));
    });
}

void write_index_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                      std::size_t component_size, std::size_t element_size) {
    // The kind is fixed to unsigned, so T carries no choice here and only N goes on to the helper.
    dispatch_stream_type(scalar_uint, component_count(component_size, element_size),
             [&]<class T, std::size_t N>() { write_indices<N>(meshes, group, mesh_id, data); });
}

void read_index_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                     std::size_t component_size, std::size_t element_size) {
    dispatch_stream_type(scalar_uint, component_count(component_size, element_size),
             [&]<class T, std::size_t N>() { read_indices<N>(meshes, group, mesh_id, data); });
}

}  // namespace velmar::backend
