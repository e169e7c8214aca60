/*
 * Checks how input_elements turns a list of vertex attributes into D3D11 input elements. The first
 * number of an attribute selects the format and the second the semantic. The mode decides whether
 * each attribute gets its own slot or all are packed one after another into slot 0.
 */
#include "backend/resources/pipeline_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;

// position 3 floats, normal 3 floats, two texture coordinates of 2 floats.
const std::vector<VertexAttribute> lit_textured = {{2, 0, 0}, {2, 2, 2}, {1, 3, 3}, {1, 3, 5}};

TEST(InputElementsTest, SeparateSlotsInModeZeroAndPackedOffsetsInModeOne) {
    struct Case {
        std::uint32_t mode;
        std::vector<UINT> slots;
        std::vector<UINT> offsets;
    };
    // Three floats take 12 bytes and two take 8, so the packed offsets are 0, 12, 12 + 12 = 24 and
    // 24 + 8 = 32. Mode 7 is expected to behave like mode 0.
    for (const Case& c : {Case{0, {0, 1, 2, 3}, {0, 0, 0, 0}}, Case{1, {0, 0, 0, 0}, {0, 12, 24, 32}},
                          Case{7, {0, 1, 2, 3}, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.mode);
        const auto elements = input_elements(c.mode, lit_textured);
        ASSERT_EQ(elements.size(), 4u);
        const std::vector<std::string> semantics = {"POSITION", "NORMAL", "TEXCOORD", "TEXCOORD"};
        // A repeated semantic counts up, so the second TEXCOORD gets index 1.
        const std::vector<UINT> indices = {0, 0, 0, 1};
        const std::vector<DXGI_FORMAT> formats = {DXGI_FORMAT_R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32_FLOAT,
                                                  DXGI_FORMAT_R32G32_FLOAT, DXGI_FORMAT_R32G32_FLOAT};
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i].SemanticName, semantics[i]);
            EXPECT_EQ(elements[i].SemanticIndex, indices[i]);
            EXPECT_EQ(elements[i].Format, formats[i]);
            EXPECT_EQ(elements[i].InputSlot, c.slots[i]);
            EXPECT_EQ(elements[i].AlignedByteOffset, c.offsets[i]);
            EXPECT_EQ(elements[i].InputSlotClass, D3D11_INPUT_PER_VERTEX_DATA);
            EXPECT_EQ(elements[i].InstanceDataStepRate, 0u);
        }
    }
}

TEST(InputElementsTest, ValuesOutsideTheTablesAreRejected) {
    // Each attribute has one bad number, semantic 5 or format 4, and both give the same message.
    for (const VertexAttribute& a : {VertexAttribute{2, 5, 0}, VertexAttribute{4, 0, 0}}) {
        try {
            input_elements(0, {{0, 0, 0}, a});
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Conversion not present");
        }
    }
}

}  // namespace
}  // namespace velmar::backend
