/*
 * Samples a half circle from the +z pole to the -z pole and has make_lathe turn it around the axis
 * into a sphere.
 */
#include "backend/resources/shape_geometry.hpp"
#include "backend/resources/shape_lathe.hpp"

#include <cmath>
#include <numbers>

namespace velmar::backend::shapes {

ShapeGeometry make_sphere(double radius, std::int32_t slices, std::int32_t segments) {
    if (slices < 1 || segments < 1) return {};
    Profile profile;
    profile.first_is_pole = true;
    profile.last_is_pole = true;
    profile.rings.reserve(static_cast<std::size_t>(segments) + 1);
    // One segment gives just the two poles, hence vertices but no triangles; a closed surface
    // needs at least 2.
    for (std::int32_t k = 0; k <= segments; ++k) {
        const double v = static_cast<double>(k) / segments;
        // The poles exactly on the axis: sin(pi) is not quite 0.
        const double polar = std::numbers::pi * v;
        const double s = k == 0 || k == segments ? 0.0 : std::sin(polar);
        const double c = k == 0 ? 1.0 : k == segments ? -1.0 : std::cos(polar);
        // The sine and cosine are the outward unit normal, and scaled by the radius also the
        // position.
        profile.rings.push_back({radius * s, radius * c, s, c, v});
    }
    return make_lathe(profile, slices);
}

}  // namespace velmar::backend::shapes
