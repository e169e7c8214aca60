#include "backend/resources/shape_geometry.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

namespace velmar::backend::shapes {
namespace {

glm::dvec3 vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

struct ShapeCase {
    const char* name;
    std::function<ShapeGeometry()> make;
    std::size_t vertices;
    std::size_t triangles;
    bool closed;
    // The point a normal at p must point away from.
    std::function<glm::dvec3(glm::dvec3)> inside;
    // How far p lies off the shape's surface.
    std::function<double(glm::dvec3)> surface_error;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

glm::dvec3 origin(glm::dvec3) { return glm::dvec3(0.0); }

std::function<double(glm::dvec3)> on_box(double x, double y, double z) {
    return [=](glm::dvec3 p) {
        const double outside = std::max({std::abs(p.x) / x, std::abs(p.y) / y, std::abs(p.z) / z});
        return std::abs(outside - 1.0);
    };
}

std::function<double(glm::dvec3)> on_sphere(double r) {
    return [=](glm::dvec3 p) { return std::abs(glm::length(p) - r); };
}

std::function<double(glm::dvec3)> on_cone(double r, double s) {
    return [=](glm::dvec3 p) {
        const double radial = std::hypot(p.x, p.y);
        return std::abs(radial - r * (s - p.z) / (2.0 * s)) + std::max(0.0, std::abs(p.z) - s);
    };
}

std::function<double(glm::dvec3)> on_plane(double x, double y) {
    return [=](glm::dvec3 p) {
        return std::abs(p.z) + std::max(0.0, std::abs(p.x) - x) + std::max(0.0, std::abs(p.y) - y);
    };
}

// Box: 2 * sum of (a + 1)(b + 1) vertices over the three face kinds, 4 * sum of a * b triangles.
// Cone: n apex vertices and m rings of n + 1; n + 2n(m - 1) triangles.
// Sphere: 2n pole vertices and m - 1 rings of n + 1; 2n(m - 1) triangles.
const ShapeCase shape_cases[] = {
    {"cube", [] { return make_box({1, 1, 1}, {2, 2, 2}); }, 54, 48, true, origin, on_box(1, 1, 1)},
    {"uneven box", [] { return make_box({0.02f, 0.5f, 0.25f}, {1, 2, 3}); }, 52, 44, true, origin,
     on_box(0.02f, 0.5f, 0.25f)},
    {"cone", [] { return make_cone(1.0, 1.0, 32, 8); }, 296, 480, false, origin, on_cone(1, 1)},
    {"gizmo tip cone", [] { return make_cone(0.1, 0.1, 8, 4); }, 44, 56, false, origin, on_cone(0.1, 0.1)},
    {"coarsest cone", [] { return make_cone(2.0, 0.5, 3, 1); }, 7, 3, false, origin, on_cone(2, 0.5)},
    {"plane", [] { return make_plane({1, 1}, {2, 2}); }, 9, 8, false,
     [](glm::dvec3 p) { return glm::dvec3(p.x, p.y, -1.0); }, on_plane(1, 1)},
    {"oblong plane", [] { return make_plane({2, 0.5f}, {3, 1}); }, 8, 6, false,
     [](glm::dvec3 p) { return glm::dvec3(p.x, p.y, -1.0); }, on_plane(2, 0.5)},
    {"sphere", [] { return make_sphere(0.5, 32, 16); }, 559, 960, true, origin, on_sphere(0.5)},
    {"gizmo ball", [] { return make_sphere(0.1, 8, 8); }, 79, 112, true, origin, on_sphere(0.1)},
    {"bipyramid", [] { return make_sphere(1.0, 3, 2); }, 10, 6, true, origin, on_sphere(1)},
};

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, StreamsMatchTheCountsAndLieOnTheSurface) {
    const ShapeCase& c = GetParam();
    const ShapeGeometry g = c.make();
    ASSERT_EQ(g.positions.size(), c.vertices);
    ASSERT_EQ(g.normals.size(), c.vertices);
    ASSERT_EQ(g.tex_coords.size(), c.vertices);
    ASSERT_EQ(g.triangles.size(), c.triangles);
    for (const auto& t : g.triangles)
        for (std::uint32_t i : t) ASSERT_LT(i, c.vertices);
    for (std::size_t v = 0; v < c.vertices; ++v) {
        const glm::dvec3 p = vec(g.positions[v]);
        EXPECT_LT(c.surface_error(p), 1e-5) << "vertex " << v;
        for (float uv : g.tex_coords[v]) {
            EXPECT_GE(uv, 0.0f) << "vertex " << v;
            EXPECT_LE(uv, 1.0f) << "vertex " << v;
        }
    }
}

TEST_P(ShapeTest, NormalsAreUnitAndPointOutwards) {
    const ShapeCase& c = GetParam();
    const ShapeGeometry g = c.make();
    for (std::size_t v = 0; v < g.positions.size(); ++v) {
        const glm::dvec3 n = vec(g.normals[v]), p = vec(g.positions[v]);
        EXPECT_NEAR(glm::length(n), 1.0, 1e-5) << "vertex " << v;
        EXPECT_GT(glm::dot(n, p - c.inside(p)), 0.0) << "vertex " << v;
    }
}

// Front faces are clockwise seen from where the normal points, so a triangle's edge cross product
// points against its corners' normals.
TEST_P(ShapeTest, TrianglesAreClockwiseSeenFromTheirNormals) {
    const ShapeGeometry g = GetParam().make();
    for (std::size_t t = 0; t < g.triangles.size(); ++t) {
        const auto [a, b, c] = g.triangles[t];
        const glm::dvec3 p0 = vec(g.positions[a]);
        const glm::dvec3 face = glm::cross(vec(g.positions[b]) - p0, vec(g.positions[c]) - p0);
        ASSERT_GT(glm::length(face), 1e-9) << "degenerate triangle " << t;
        const glm::dvec3 normals = vec(g.normals[a]) + vec(g.normals[b]) + vec(g.normals[c]);
        EXPECT_LT(glm::dot(face, normals), 0.0) << "triangle " << t;
    }
}

// With seam vertices welded by position, every directed edge is used once (one orientation, no
// overlapping triangles), and on a closed shape its reverse is used too (no holes).
TEST_P(ShapeTest, SurfaceIsConsistentlyOrientedAndClosedShapesHaveNoHoles) {
    const ShapeCase& c = GetParam();
    const ShapeGeometry g = c.make();
    std::map<std::tuple<long, long, long>, std::size_t> welded;
    std::vector<std::size_t> point(g.positions.size());
    for (std::size_t v = 0; v < g.positions.size(); ++v) {
        const auto& p = g.positions[v];
        const auto key = std::make_tuple(std::lround(p[0] * 1e5), std::lround(p[1] * 1e5), std::lround(p[2] * 1e5));
        point[v] = welded.emplace(key, welded.size()).first->second;
    }
    std::map<std::pair<std::size_t, std::size_t>, int> edges;
    for (const auto& t : g.triangles)
        for (int k = 0; k < 3; ++k) ++edges[{point[t[k]], point[t[(k + 1) % 3]]}];
    for (const auto& [edge, uses] : edges) {
        EXPECT_EQ(uses, 1) << "edge " << edge.first << "->" << edge.second;
        if (c.closed) {
            EXPECT_TRUE(edges.count({edge.second, edge.first})) << "open edge " << edge.first << "->" << edge.second;
        }
    }
}

TEST_P(ShapeTest, OneUnitTangentPerVertexOrthogonalToItsNormal) {
    const ShapeGeometry g = GetParam().make();
    const auto tangents = compute_tangents(g);
    ASSERT_EQ(tangents.size(), g.positions.size());
    for (std::size_t v = 0; v < tangents.size(); ++v) {
        const glm::dvec3 t = vec(tangents[v]);
        EXPECT_NEAR(glm::length(t), 1.0, 1e-5) << "vertex " << v;
        EXPECT_NEAR(glm::dot(t, vec(g.normals[v])), 0.0, 1e-4) << "vertex " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, testing::ValuesIn(shape_cases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(ShapeTangents, FollowTheUDirection) {
    const ShapeGeometry plane = make_plane({1, 1}, {3, 2});
    for (const auto& t : compute_tangents(plane)) EXPECT_EQ(t, (std::array<float, 3>{1, 0, 0}));

    // Around the sphere u grows with the angle from +x, poles included. A seam vertex sees its
    // triangles from one side only, which may turn it by up to half a slice.
    constexpr int slices = 12;
    const ShapeGeometry sphere = make_sphere(2.0, slices, 6);
    const auto tangents = compute_tangents(sphere);
    for (std::size_t v = 0; v < tangents.size(); ++v) {
        const float u = sphere.tex_coords[v][0];
        const double angle = 2.0 * std::numbers::pi * u;
        const glm::dvec3 along(-std::sin(angle), std::cos(angle), 0.0);
        const double min_cos = u == 0.0f || u == 1.0f ? std::cos(std::numbers::pi / slices) : 0.99;
        EXPECT_GT(glm::dot(vec(tangents[v]), along), min_cos) << "vertex " << v;
    }
}

// Seen from the front, u grows to the right and v downwards, as image rows do.
TEST(ShapeTexCoords, FollowImageRowsSeenFromTheFront) {
    const ShapeGeometry plane = make_plane({2, 1}, {1, 1});
    for (std::size_t v = 0; v < plane.positions.size(); ++v) {
        const auto& p = plane.positions[v];
        EXPECT_EQ(plane.tex_coords[v], (std::array<float, 2>{(p[0] + 2) / 4, (1 - p[1]) / 2})) << "vertex " << v;
    }
    const ShapeGeometry sphere = make_sphere(1.0, 4, 4);
    for (std::size_t v = 0; v < sphere.positions.size(); ++v)
        EXPECT_NEAR(sphere.tex_coords[v][1], std::acos(sphere.positions[v][2]) / std::numbers::pi, 1e-6) << "vertex " << v;
}

TEST(ShapeCounts, BelowOneLeaveOutWhatTheyDivide) {
    EXPECT_EQ(make_box({1, 1, 1}, {0, 2, 2}).positions.size(), 18u);  // only the two x faces remain
    EXPECT_EQ(make_box({1, 1, 1}, {0, 2, 2}).triangles.size(), 16u);
    EXPECT_TRUE(make_box({1, 1, 1}, {-1, -1, -1}).positions.empty());
    EXPECT_TRUE(make_plane({1, 1}, {4, 0}).positions.empty());
    EXPECT_TRUE(make_cone(1.0, 1.0, 0, 4).positions.empty());
    EXPECT_TRUE(make_cone(1.0, 1.0, 8, -3).positions.empty());
    EXPECT_TRUE(make_sphere(1.0, -2, 8).positions.empty());
    EXPECT_TRUE(make_sphere(1.0, 8, 0).triangles.empty());
}

}  // namespace
}  // namespace velmar::backend::shapes
