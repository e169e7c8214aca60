/*
 * Sums the cross products of the triangles around each vertex, then scales each sum to length 1.
 */
#include "model_io/import/mesh_normals.hpp"

#include <cmath>

namespace velmar::modelIO {

std::vector<backend::Float3> generate_normals(const std::vector<backend::Float3>& positions,
                                              const std::vector<backend::Triangle>& triangles) {
    std::vector<backend::Float3> normals(positions.size(), backend::Float3{0.0f, 0.0f, 0.0f});
    for (const auto& t : triangles) {
        const auto& p0 = positions[t[0]];
        const auto& p1 = positions[t[1]];
        const auto& p2 = positions[t[2]];
        // For corners (0,0,0), (2,0,0) and (0,2,0) the edges are (2,0,0) and (0,2,0), giving face
        // (0,0,4): length 4 for an area of 2.
        const float ax = p1[0] - p0[0], ay = p1[1] - p0[1], az = p1[2] - p0[2];
        const float bx = p2[0] - p0[0], by = p2[1] - p0[1], bz = p2[2] - p0[2];
        // Not normalised: its length is twice the triangle's area.
        const backend::Float3 face{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        for (const auto v : t)
            for (int c = 0; c < 3; ++c) normals[v][c] += face[c];
    }
    for (auto& n : normals) {
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A zero sum, as from degenerate triangles, stays zero; dividing it would give NaN.
        if (length > 0.0f)
            for (auto& c : n) c /= length;
    }
    return normals;
}

}  // namespace velmar::modelIO
