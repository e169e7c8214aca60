/*
 * Describes the plane as a single grid face around the origin, with `right` along +x and `down`
 * along -y, and lets append_grid fill the reserved streams.
 */
#include "backend/resources/shape_geometry.hpp"
#include "backend/resources/shape_grid.hpp"

namespace velmar::backend::shapes {

ShapeGeometry make_plane(const std::array<float, 2>& size, const std::array<std::int32_t, 2>& segments) {
    const GridFace face{{0, 0, 0}, {size[0], 0, 0}, {0, -static_cast<double>(size[1]), 0}, {0, 0, 1},
                        segments[0], segments[1]};
    // Both counts are 0 when a segment count is below 1, and the returned shape is then empty.
    const std::size_t vertices = grid_vertex_count(face.columns, face.rows);
    ShapeGeometry plane;
    plane.positions.reserve(vertices);
    plane.normals.reserve(vertices);
    plane.tex_coords.reserve(vertices);
    plane.triangles.reserve(grid_triangle_count(face.columns, face.rows));
    append_grid(plane, face);
    return plane;
}

}  // namespace velmar::backend::shapes
