#pragma once
// The standard shapes written onto a mesh handle: positions, normals, texture coordinates,
// triangles, then tangents.
#include "backend/wrappers/mesh_wrapper.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace velmar::backend {

// Each fills the given (normally fresh, triangle) mesh and returns the same handle.
std::shared_ptr<MeshWrapper> build_box_mesh(std::shared_ptr<MeshWrapper> mesh, const std::array<float, 3>& size,
                                            const std::array<std::int32_t, 3>& segments);
std::shared_ptr<MeshWrapper> build_cone_mesh(std::shared_ptr<MeshWrapper> mesh, double radius, double size,
                                             std::int32_t slices, std::int32_t segments);
std::shared_ptr<MeshWrapper> build_plane_mesh(std::shared_ptr<MeshWrapper> mesh, const std::array<float, 2>& size,
                                              const std::array<std::int32_t, 2>& segments);
std::shared_ptr<MeshWrapper> build_sphere_mesh(std::shared_ptr<MeshWrapper> mesh, double radius,
                                               std::int32_t slices, std::int32_t segments);

}  // namespace velmar::backend
