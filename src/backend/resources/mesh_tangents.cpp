/*
 * Computes one tangent per vertex in two passes. The first adds up a unit u direction for each
 * usable triangle at its three corners; the second optionally projects each sum off the vertex
 * normal and normalises it. The work is done in double and narrowed to float only when a result is
 * stored.
 */
#include "backend/resources/mesh_tangents.hpp"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <stdexcept>

namespace velmar::backend {

namespace {

// Sums shorter than this are cancelled contributions (mirrored mappings meeting at a vertex) or a
// tangent along the normal: no usable direction.
constexpr double min_tangent_length = 1e-6;

glm::dvec3 to_dvec3(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }
glm::dvec2 to_dvec2(const std::array<float, 2>& v) { return {v[0], v[1]}; }

}  // namespace

TangentBuilder::TangentBuilder(const Positions& positions, const TexCoords& tex_coords, const Triangles& triangles)
    : positions_(positions), tex_coords_(tex_coords), triangles_(triangles) {}

TangentBuilder::TangentBuilder(const Positions& positions, const TexCoords& tex_coords, const Triangles& triangles,
                               const Normals& normals)
    : positions_(positions), tex_coords_(tex_coords), triangles_(triangles), normals_(&normals) {}

std::vector<std::array<float, 3>> TangentBuilder::compute() const {
    // An index must be valid in both arrays: with 4 positions and 3 texture coordinates, index 3
    // throws before anything is read through it.
    const std::size_t usable = std::min(positions_.size(), tex_coords_.size());
    std::vector<glm::dvec3> sums(positions_.size(), glm::dvec3(0.0));

    for (const auto& triangle : triangles_) {
        for (std::uint32_t index : triangle)
            if (index >= usable) throw std::out_of_range("invalid vector subscript");

        const glm::dvec3 p0 = to_dvec3(positions_[triangle[0]]);
        const glm::dvec2 uv0 = to_dvec2(tex_coords_[triangle[0]]);
        const glm::dvec3 edge_a = to_dvec3(positions_[triangle[1]]) - p0;
        const glm::dvec3 edge_b = to_dvec3(positions_[triangle[2]]) - p0;
        const glm::dvec2 duv_a = to_dvec2(tex_coords_[triangle[1]]) - uv0;
        const glm::dvec2 duv_b = to_dvec2(tex_coords_[triangle[2]]) - uv0;

        // A triangle whose texture coordinates span no area has no u direction: it adds nothing.
        const double det = duv_a.x * duv_b.y - duv_b.x * duv_a.y;
        if (det == 0.0) continue;
        // Solves edge = T * du + B * dv for T over both edges. Edges (1,0,0) and (0,1,0) with uv
        // steps (1,0) and (0,1) give det 1 and T = (1,0,0); a mirrored first step (-1,0) gives det
        // -1 and T = (-1,0,0).
        const glm::dvec3 tangent = (edge_a * duv_b.y - edge_b * duv_a.y) / det;
        const double length = glm::length(tangent);
        // Written as a negation so that a NaN length is skipped as well as a zero one.
        if (!(length > 0.0) || !std::isfinite(length)) continue;

        // Unit per triangle, so a sliver with a tiny texture area cannot outweigh its neighbours.
        for (std::uint32_t index : triangle) sums[index] += tangent / length;
    }

    std::vector<std::array<float, 3>> tangents;
    tangents.reserve(sums.size());
    for (std::size_t v = 0; v < sums.size(); ++v) {
        glm::dvec3 t = sums[v];
        // Vertices past the end of a shorter normal list keep their unprojected sum.
        if (normals_ && v < normals_->size()) {
            const glm::dvec3 n = to_dvec3((*normals_)[v]);
            const double nn = glm::dot(n, n);
            // Dividing by nn lets the normal have any length: t = (1,1,0) with n = (0,2,0) loses n
            // * 2/4 and becomes (1,0,0). A zero normal leaves t as it is.
            if (nn > 0.0) t -= n * (glm::dot(n, t) / nn);
        }
        const double length = glm::length(t);
        // Tested after the projection, which can shrink t to almost nothing; a NaN length also
        // fails the test and yields zero.
        if (length > min_tangent_length)
            t /= length;
        else
            t = glm::dvec3(0.0);
        tangents.push_back({static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z)});
    }
    return tangents;
}

}  // namespace velmar::backend
