#include "backend/resources/mesh_tangents.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace velmar::backend {
namespace {

using Vec3 = std::array<float, 3>;

void expect_near(const Vec3& actual, const Vec3& expected) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6) << "component " << k;
}

TEST(TangentBuilder, OneTriangleGivesOneTangentPerCorner) {
    const TangentBuilder::Positions positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const TangentBuilder::TexCoords uvs{{0, 0}, {1, 0}, {0, 1}};
    const TangentBuilder::Triangles triangles{{0, 1, 2}};
    const auto tangents = TangentBuilder(positions, uvs, triangles).compute();
    ASSERT_EQ(tangents.size(), 3u);
    for (const auto& t : tangents) expect_near(t, {1, 0, 0});
}

// Two triangles share a quad's diagonal: four vertices, so four tangents (not six).
TEST(TangentBuilder, IndexedQuadGetsOneTangentPerVertexAlongU) {
    const TangentBuilder::Positions positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const TangentBuilder::Triangles triangles{{0, 1, 2}, {0, 2, 3}};
    struct Mapping {
        TangentBuilder::TexCoords uvs;
        Vec3 expected;
    };
    const Mapping mappings[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 0, 0}},  // u along +x
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 0}},  // u along +y
        {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {-1, 0, 0}},  // mirrored: u along -x
        {{{0, 0}, {4, 0}, {4, 9}, {0, 9}}, {1, 0, 0}},  // scaled mapping, same direction
    };
    for (const auto& m : mappings) {
        const auto tangents = TangentBuilder(positions, m.uvs, triangles).compute();
        ASSERT_EQ(tangents.size(), positions.size());
        for (const auto& t : tangents) expect_near(t, m.expected);
    }
}

// A hinge: the triangle in the xz plane runs u along x, the one in the yz plane along y; the two
// hinge vertices get the normalised mean.
TEST(TangentBuilder, SharedVerticesAverageTheirTriangles) {
    const TangentBuilder::Positions positions{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    const TangentBuilder::TexCoords uvs{{0, 0}, {1, 0}, {0, 1}, {1, 0}};
    const TangentBuilder::Triangles triangles{{0, 1, 2}, {0, 3, 2}};
    const auto tangents = TangentBuilder(positions, uvs, triangles).compute();
    ASSERT_EQ(tangents.size(), 4u);
    const float h = static_cast<float>(std::sqrt(0.5));
    expect_near(tangents[0], {h, h, 0});
    expect_near(tangents[1], {1, 0, 0});
    expect_near(tangents[2], {h, h, 0});
    expect_near(tangents[3], {0, 1, 0});
}

TEST(TangentBuilder, DegenerateTrianglesGiveZeroAndNoNaN) {
    struct Degenerate {
        const char* what;
        TangentBuilder::Positions positions;
        TangentBuilder::TexCoords uvs;
    };
    const Degenerate cases[] = {
        {"one texture coordinate", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"texture coordinates on a line", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {0.5f, 0.25f}, {1, 0.5f}}},
        {"two equal texture coordinates", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {1, 1}, {1, 1}}},
        {"one position", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {{0, 0}, {1, 0}, {0, 1}}},
    };
    const TangentBuilder::Triangles triangles{{0, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tangents = TangentBuilder(c.positions, c.uvs, triangles).compute();
        ASSERT_EQ(tangents.size(), 3u);
        for (const auto& t : tangents) EXPECT_EQ(t, (Vec3{0, 0, 0}));
    }
}

// A degenerate triangle next to a good one leaves the shared vertex with the good tangent; a
// vertex no triangle uses gets zero.
TEST(TangentBuilder, DegenerateAndUnusedVerticesDoNotSpoilTheirNeighbours) {
    const TangentBuilder::Positions positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {5, 5, 5}};
    const TangentBuilder::TexCoords uvs{{0, 0}, {1, 0}, {0, 1}, {0, 0}, {0.3f, 0.3f}};
    const TangentBuilder::Triangles triangles{{0, 1, 2}, {0, 2, 3}};  // the second maps onto a line
    const auto tangents = TangentBuilder(positions, uvs, triangles).compute();
    ASSERT_EQ(tangents.size(), 5u);
    expect_near(tangents[0], {1, 0, 0});
    expect_near(tangents[2], {1, 0, 0});
    EXPECT_EQ(tangents[3], (Vec3{0, 0, 0}));
    EXPECT_EQ(tangents[4], (Vec3{0, 0, 0}));
    EXPECT_TRUE(TangentBuilder(positions, uvs, {}).compute() == std::vector<Vec3>(5, Vec3{0, 0, 0}));
}

TEST(TangentBuilder, IndexOutsideEitherStreamThrows) {
    const TangentBuilder::Positions positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const TangentBuilder::TexCoords uvs{{0, 0}, {1, 0}, {0, 1}};
    const TangentBuilder::Triangles bad[] = {
        {{0, 1, 4}},             // equal to the position count
        {{3, 1, 2}},             // a position without a texture coordinate
        {{0, 1, 2}, {2, 1, 7}},  // in a later triangle
    };
    for (const auto& triangles : bad) {
        try {
            TangentBuilder(positions, uvs, triangles).compute();
            ADD_FAILURE() << "no exception for index " << triangles.back()[0];
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector subscript");
        }
    }
}

// The u direction of a flat triangle leans against a tilted vertex normal; with normals each
// tangent loses its component along the normal.
TEST(TangentBuilder, WithNormalsTangentsAreOrthogonalToThem) {
    const TangentBuilder::Positions positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const TangentBuilder::TexCoords uvs{{0, 0}, {1, 0}, {0, 1}};
    const TangentBuilder::Triangles triangles{{0, 1, 2}};
    const TangentBuilder::Normals normals{{0.6f, 0, 0.8f}, {0, 0, 1}, {1, 0, 0}};
    const auto tangents = TangentBuilder(positions, uvs, triangles, normals).compute();
    ASSERT_EQ(tangents.size(), 3u);
    expect_near(tangents[0], {0.8f, 0, -0.6f});
    expect_near(tangents[1], {1, 0, 0});
    EXPECT_EQ(tangents[2], (Vec3{0, 0, 0}));  // u runs along the normal: no direction left
}

}  // namespace
}  // namespace velmar::backend
