#pragma once
// The immediate kind's mesh stream operations: type dispatch of the std::any, then the mesh
// manager under the device mutex. The immediate device context forwards its mesh operations here.
#include <any>
#include <cstddef>
#include <cstdint>

namespace velmar::backend {

class MeshManager;
struct DevGroup;

// `data` holds `const std::vector<std::array<T, N>>*` or a span of such elements (writes), or `std::vector<std::array<T, N>>*`
// (reads), T float for kind 0 and unsigned for kind 1, N = element_size / component_size. An N
// other than 2, 3 or 4 or another kind does nothing; another type throws std::bad_any_cast; an
// unknown mesh id throws std::out_of_range "invalid map<K, T> key".
void write_vertex_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                       const int& component_type, std::size_t component_size, std::size_t element_size,
                       const int& attribute);
void read_vertex_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                      const int& component_type, std::size_t component_size, std::size_t element_size,
                      const int& attribute);

// Indices are unsigned; a read without an index buffer leaves the vector untouched.
void write_index_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                      std::size_t component_size, std::size_t element_size);
void read_index_data(MeshManager& meshes, DevGroup& group, std::uint32_t mesh_id, std::any data,
                     std::size_t component_size, std::size_t element_size);

}  // namespace velmar::backend
