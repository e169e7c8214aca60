/*
 * Builds box, cone, plane and sphere meshes into a handle that the caller supplies and gets back.
 * Each builder generates its geometry with a shapes function, and write_shape sends the resulting
 * streams to the handle.
 */
#include "backend/wrappers/shape_meshes.hpp"

#include "backend/resources/shape_geometry.hpp"

namespace velmar::backend {

namespace {

std::shared_ptr<MeshWrapper> write_shape(std::shared_ptr<MeshWrapper> mesh, shapes::ShapeGeometry&& shape) {
    // Computed first, while shape still owns its arrays: the setters below take them by move, and
    // a later call would work on vectors already moved from.
    auto tangents = shapes::compute_tangents(shape);
    set_mesh_vertices(*mesh, std::move(shape.positions));
    set_mesh_normals(*mesh, std::move(shape.normals));
    set_mesh_tex_coords(*mesh, std::move(shape.tex_coords));
    set_mesh_indices(*mesh, std::move(shape.triangles));
    set_mesh_tangents(*mesh, std::move(tangents));
    // The handle passed in comes back with positions, normals, texture coordinates, indices and
    // tangents set; colours and bitangents are not written here.
    return mesh;
}

}  // namespace

std::shared_ptr<MeshWrapper> build_box_mesh(std::shared_ptr<MeshWrapper> mesh, const std::array<float, 3>& size,
                                            const std::array<std::int32_t, 3>& segments) {
    return write_shape(std::move(mesh), shapes::make_box(size, segments));
}

std::shared_ptr<MeshWrapper> build_cone_mesh(std::shared_ptr<MeshWrapper> mesh, double radius, double size,
                                             std::int32_t slices, std::int32_t segments) {
    return write_shape(std::move(mesh), shapes::make_cone(radius, size, slices, segments));
}

std::shared_ptr<MeshWrapper> build_plane_mesh(std::shared_ptr<MeshWrapper> mesh, const std::array<float, 2>& size,
                                              const std::array<std::int32_t, 2>& segments) {
    return write_shape(std::move(mesh), shapes::make_plane(size, segments));
}

std::shared_ptr<MeshWrapper> build_sphere_mesh(std::shared_ptr<MeshWrapper> mesh, double radius,
                                               std::int32_t slices, std::int32_t segments) {
    return write_shape(std::move(mesh), shapes::make_sphere(radius, slices, segments));
}

}  // namespace velmar::backend
