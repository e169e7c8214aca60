#pragma once
// The standard shapes (box, cone, plane, sphere) as plain vertex and triangle streams.
//
// A mesh builder writes a shape onto a mesh in this order: positions, normals, texture
// coordinates, triangles, then the tangents of compute_tangents.
//
// Conventions of every shape:
// - Centred on the origin; sizes are half extents (a box of size (1, 1, 1) spans -1 to 1).
// - Front faces are clockwise, as the rasteriser expects: seen from the side its normal points to,
//   a triangle's corners run clockwise, so cross(p1 - p0, p2 - p0) points against the normal.
// - Texture coordinates lie in [0, 1] and follow image rows: seen from the front, u grows to the
//   right and v downwards.
// - A count below 1 leaves out what it divides: the whole shape, or the box faces along its axis.
#include <array>
#include <cstdint>
#include <vector>

namespace velmar::backend::shapes {

// positions, normals and tex_coords hold one entry per vertex.
struct ShapeGeometry {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> tex_coords;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Six faces, each a grid with the segment counts of its two axes; the faces share no vertices.
ShapeGeometry make_box(const std::array<float, 3>& size, const std::array<std::int32_t, 3>& segments);

// The side of a cone along z, without a base: base circle of `radius` at z = -size, tip at
// z = +size. `slices` around the full circle, `segments` from tip to base; u runs around from +x,
// v from the tip (0) to the base (1).
ShapeGeometry make_cone(double radius, double size, std::int32_t slices, std::int32_t segments);

// A grid in the xy plane facing +z; v is 0 along the +y edge.
ShapeGeometry make_plane(const std::array<float, 2>& size, const std::array<std::int32_t, 2>& segments);

// A whole sphere with its poles on z: `slices` around the full circle, `segments` from the +z
// pole (v = 0) to the -z pole (v = 1).
ShapeGeometry make_sphere(double radius, std::int32_t slices, std::int32_t segments);

// One tangent per vertex, orthogonal to the vertex normal.
std::vector<std::array<float, 3>> compute_tangents(const ShapeGeometry& shape);

}  // namespace velmar::backend::shapes
