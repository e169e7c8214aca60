#pragma once
// Per-vertex tangents of an indexed triangle mesh, from its positions and texture coordinates.
#include <array>
#include <cstdint>
#include <vector>

namespace velmar::backend {

class TangentBuilder {
public:
    using Positions = std::vector<std::array<float, 3>>;
    using TexCoords = std::vector<std::array<float, 2>>;
    using Triangles = std::vector<std::array<std::uint32_t, 3>>;
    using Normals = std::vector<std::array<float, 3>>;

    // The builder keeps references: the vectors must outlive compute().
    TangentBuilder(const Positions& positions, const TexCoords& tex_coords, const Triangles& triangles);
    // With normals, each tangent is also made orthogonal to its vertex normal.
    TangentBuilder(const Positions& positions, const TexCoords& tex_coords, const Triangles& triangles,
                   const Normals& normals);

    // One tangent per position, pointing where u grows: the unit sum of the unit tangents of the
    // triangles that use the vertex. A vertex that no triangle with a usable texture mapping uses
    // gets (0, 0, 0). An index not below both the position and the texture-coordinate count throws
    // std::out_of_range.
    std::vector<std::array<float, 3>> compute() const;

private:
    const Positions& positions_;
    const TexCoords& tex_coords_;
    const Triangles& triangles_;
    const Normals* normals_ = nullptr;
};

}  // namespace velmar::backend
