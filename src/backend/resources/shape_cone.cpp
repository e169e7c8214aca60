#include "backend/resources/shape_geometry.hpp"
#include "backend/resources/shape_lathe.hpp"

#include <cmath>

namespace velmar::backend::shapes {

ShapeGeometry make_cone(double radius, double size, std::int32_t slices, std::int32_t segments) {
    if (slices < 1 || segments < 1) return {};
    // The side runs from (radius, -size) to (0, size) in (radial, z); its outward normal is constant.
    const double slope = std::hypot(2.0 * size, radius);
    const double normal_radial = 2.0 * size / slope, normal_z = radius / slope;

    Profile profile;
    profile.first_is_pole = true;
    profile.rings.reserve(static_cast<std::size_t>(segments) + 1);
    for (std::int32_t k = 0; k <= segments; ++k) {
        const double t = static_cast<double>(k) / segments;
        profile.rings.push_back({radius * t, size - 2.0 * size * t, normal_radial, normal_z, t});
    }
    return make_lathe(profile, slices);
}

}  // namespace velmar::backend::shapes
