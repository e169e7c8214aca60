/*
 * Turns a profile into a surface of revolution: each ring becomes a row of vertices, and each ring
 * after the first is joined to the one above it by a band of triangles. The totals are worked out
 * beforehand with the same pole test as the building loop uses, so the reserved sizes match what
 * is written.
 */
#include "backend/resources/shape_lathe.hpp"

#include <cmath>
#include <numbers>

namespace velmar::backend::shapes {

namespace {

void append_ring(ShapeGeometry& out, const ProfileRing& ring, std::int32_t slices, bool pole) {
    const std::int32_t count = pole ? slices : slices + 1;
    // With 4 slices a pole's u values are 0.125, 0.375, 0.625 and 0.875, each midway between the
    // two full-ring vertices of its slice. The angle still matters at radius 0, because the normal
    // may have a radial part.
    const double offset = pole ? 0.5 : 0.0;
    for (std::int32_t i = 0; i < count; ++i) {
        const double u = (i + offset) / slices;
        // The seam vertex takes angle 0 exactly, so both ends of the seam coincide.
        const double angle = i == slices ? 0.0 : 2.0 * std::numbers::pi * u;
        const double c = std::cos(angle), s = std::sin(angle);
        out.positions.push_back({static_cast<float>(ring.radius * c), static_cast<float>(ring.radius * s),
                                 static_cast<float>(ring.z)});
        out.normals.push_back({static_cast<float>(ring.normal_radial * c), static_cast<float>(ring.normal_radial * s),
                               static_cast<float>(ring.normal_z)});
        out.tex_coords.push_back({static_cast<float>(u), static_cast<float>(ring.v)});
    }
}

}  // namespace

ShapeGeometry make_lathe(const Profile& profile, std::int32_t slices) {
    ShapeGeometry out;
    const std::size_t ring_count = profile.rings.size();
    if (slices < 1 || ring_count < 2) return out;

    const auto n = static_cast<std::uint32_t>(slices);
    auto is_pole = [&](std::size_t k) {
        return (k == 0 && profile.first_is_pole) || (k + 1 == ring_count && profile.last_is_pole);
    };
    std::size_t vertices = 0, triangles = 0;
    for (std::size_t k = 0; k < ring_count; ++k) vertices += is_pole(k) ? n : n + 1;
    for (std::size_t k = 0; k + 1 < ring_count; ++k) {
        // Two full rings give 2 triangles per slice, one pole gives 1, two poles none. A pole, a
        // full ring and a pole with 8 slices make 8 + 9 + 8 = 25 vertices and 8 + 8 = 16
        // triangles.
        const int poles = is_pole(k) + is_pole(k + 1);
        triangles += poles == 0 ? 2 * n : poles == 1 ? n : 0;
    }
    out.positions.reserve(vertices);
    out.normals.reserve(vertices);
    out.tex_coords.reserve(vertices);
    out.triangles.reserve(triangles);

    // Seen from outside with +z up, the angle (and u) grows to the right and the rings run
    // downwards, so a band's quads are split into clockwise triangles as on a grid.
    std::uint32_t upper = 0;
    for (std::size_t k = 0; k < ring_count; ++k) {
        // Index of this ring's first vertex, so it must be taken before append_ring grows the
        // stream.
        const auto lower = static_cast<std::uint32_t>(out.positions.size());
        append_ring(out, profile.rings[k], slices, is_pole(k));
        if (k == 0) {
            upper = lower;
            continue;
        }
        const bool upper_pole = is_pole(k - 1), lower_pole = is_pole(k);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (upper_pole && lower_pole) break;
            if (upper_pole) {
                // Pole vertex upper + i serves slice i alone; the quad's other upper corner would
                // be the same point, so that triangle is dropped.
                out.triangles.push_back({upper + i, lower + i + 1, lower + i});
            } else if (lower_pole) {
                out.triangles.push_back({upper + i, upper + i + 1, lower + i});
            } else {
                out.triangles.push_back({upper + i, upper + i + 1, lower + i + 1});
                out.triangles.push_back({upper + i, lower + i + 1, lower + i});
            }
        }
        upper = lower;
    }
    return out;
}

}  // namespace velmar::backend::shapes
