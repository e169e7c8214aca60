/*
 * Sizes and emits flat grids of quads. The two count functions tell callers how much to reserve;
 * append_grid then writes the vertices row by row and two triangles per cell. All three treat a
 * count below 1 as an empty face, so reserved and written amounts agree.
 */
#include "backend/resources/shape_grid.hpp"

namespace velmar::backend::shapes {

std::size_t grid_vertex_count(std::int32_t columns, std::int32_t rows) {
    if (columns < 1 || rows < 1) return 0;
    // Neighbouring cells share corners, so each axis has one vertex more than cells: 2 columns and
    // 1 row give 3 * 2 = 6.
    return static_cast<std::size_t>(columns + 1) * static_cast<std::size_t>(rows + 1);
}

std::size_t grid_triangle_count(std::int32_t columns, std::int32_t rows) {
    if (columns < 1 || rows < 1) return 0;
    return 2 * static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

void append_grid(ShapeGeometry& out, const GridFace& face) {
    if (face.columns < 1 || face.rows < 1) return;
    // Must be read before the first push, or the indices would be shifted by this face's own
    // vertices.
    const auto first = static_cast<std::uint32_t>(out.positions.size());
    const std::array<float, 3> normal{static_cast<float>(face.normal.x), static_cast<float>(face.normal.y),
                                      static_cast<float>(face.normal.z)};

    for (std::int32_t row = 0; row <= face.rows; ++row) {
        const double v = static_cast<double>(row) / face.rows;
        for (std::int32_t column = 0; column <= face.columns; ++column) {
            const double u = static_cast<double>(column) / face.columns;
            // Maps 0..1 to -1..1: u = 0 lies at centre - right, u = 0.5 on the centre line.
            const glm::dvec3 p = face.centre + face.right * (2.0 * u - 1.0) + face.down * (2.0 * v - 1.0);
            out.positions.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
            out.normals.push_back(normal);
            out.tex_coords.push_back({static_cast<float>(u), static_cast<float>(v)});
        }
    }

    const auto stride = static_cast<std::uint32_t>(face.columns + 1);
    for (std::int32_t row = 0; row < face.rows; ++row) {
        for (std::int32_t column = 0; column < face.columns; ++column) {
            // With 2 columns the stride is 3, so row 0, column 1 has top_left = first + 1 and
            // bottom_right = first + 5.
            const std::uint32_t top_left =
                first + static_cast<std::uint32_t>(row) * stride + static_cast<std::uint32_t>(column);
            const std::uint32_t top_right = top_left + 1;
            const std::uint32_t bottom_left = top_left + stride;
            const std::uint32_t bottom_right = bottom_left + 1;
            // Clockwise as seen from the front.
            out.triangles.push_back({top_left, top_right, bottom_right});
            out.triangles.push_back({top_left, bottom_right, bottom_left});
        }
    }
}

}  // namespace velmar::backend::shapes
