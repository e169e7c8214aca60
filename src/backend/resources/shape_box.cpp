/*
 * Builds a box as six flat grids in one set of vertex and triangle streams. A table gives each
 * face its centre, axes, normal and counts; the totals over the table are reserved first, then
 * append_grid adds the faces in table order.
 */
#include "backend/resources/shape_geometry.hpp"
#include "backend/resources/shape_grid.hpp"

namespace velmar::backend::shapes {

ShapeGeometry make_box(const std::array<float, 3>& size, const std::array<std::int32_t, 3>& segments) {
    const glm::dvec3 half(size[0], size[1], size[2]);
    const glm::dvec3 x(half.x, 0.0, 0.0), y(0.0, half.y, 0.0), z(0.0, 0.0, half.z);
    const auto [sx, sy, sz] = segments;

    // Side faces stand upright (down is -y); the top is seen with -z up, the bottom with +z up.
    const std::array<GridFace, 6> faces{{
        {x, -z, -y, {1, 0, 0}, sz, sy},
        {-x, z, -y, {-1, 0, 0}, sz, sy},
        {y, x, z, {0, 1, 0}, sx, sz},
        {-y, x, -z, {0, -1, 0}, sx, sz},
        {z, x, -y, {0, 0, 1}, sx, sy},
        {-z, -x, -y, {0, 0, -1}, sx, sy},
    }};

    // A face with a count below 1 adds 0 here, matching append_grid, which skips it. Segments of
    // (1, 1, 1) give 24 vertices and 12 triangles.
    std::size_t vertices = 0, triangles = 0;
    for (const auto& face : faces) {
        vertices += grid_vertex_count(face.columns, face.rows);
        triangles += grid_triangle_count(face.columns, face.rows);
    }
    ShapeGeometry box;
    box.positions.reserve(vertices);
    box.normals.reserve(vertices);
    box.tex_coords.reserve(vertices);
    box.triangles.reserve(triangles);
    for (const auto& face : faces) append_grid(box, face);
    return box;
}

}  // namespace velmar::backend::shapes
