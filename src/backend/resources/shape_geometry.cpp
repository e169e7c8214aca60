/*
 * Computes a shape's tangents by handing its four streams to TangentBuilder, with the normals as
 * last argument.
 */
#include "backend/resources/shape_geometry.hpp"

#include "backend/resources/mesh_tangents.hpp"

namespace velmar::backend::shapes {

std::vector<std::array<float, 3>> compute_tangents(const ShapeGeometry& shape) {
    return TangentBuilder(shape.positions, shape.tex_coords, shape.triangles, shape.normals).compute();
}

}  // namespace velmar::backend::shapes
