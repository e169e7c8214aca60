#pragma once
// Surfaces of revolution about the z axis (cone side, sphere), from a profile running downwards.
#include "backend/resources/shape_geometry.hpp"

#include <vector>

namespace velmar::backend::shapes {

// One ring of the profile: distance from the axis, height, the normal's radial and z components, and
// the ring's v.
struct ProfileRing {
    double radius;
    double z;
    double normal_radial;
    double normal_z;
    double v;
};

// The profile's rings go from top to bottom. A pole ring (first or last only) is a single point
// on the axis: it gets one vertex per slice at the slice's middle angle, so no triangle collapses.
// Other rings get slices + 1 vertices, the last repeating the first at u = 1 (the seam).
struct Profile {
    std::vector<ProfileRing> rings;
    bool first_is_pole = false;
    bool last_is_pole = false;
};

ShapeGeometry make_lathe(const Profile& profile, std::int32_t slices);

}  // namespace velmar::backend::shapes
