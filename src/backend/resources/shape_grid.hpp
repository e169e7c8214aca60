#pragma once
// A flat rectangular grid of quads, the face of a box or a plane.
#include "backend/resources/shape_geometry.hpp"

#include <glm/vec3.hpp>

namespace velmar::backend::shapes {

// A face centred on `centre`, spanning ±`right` and ±`down` (half extents along the face's right
// and downward directions as seen from the front) with `normal` towards the viewer;
// right × (-down) must point along `normal`. Indices continue after the vertices already in `out`.
struct GridFace {
    glm::dvec3 centre;
    glm::dvec3 right;
    glm::dvec3 down;
    glm::dvec3 normal;
    std::int32_t columns;
    std::int32_t rows;
};

std::size_t grid_vertex_count(std::int32_t columns, std::int32_t rows);
std::size_t grid_triangle_count(std::int32_t columns, std::int32_t rows);

void append_grid(ShapeGeometry& out, const GridFace& face);

}  // namespace velmar::backend::shapes
