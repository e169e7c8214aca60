/*
 * Assembles small listings and reads the finished containers back by raw offset, to check the
 * resource definitions, the signatures, the statistics and the debug chunk. Each test goes from
 * assemble to read_container, picks chunks, and follows the offsets stored in them to records and
 * names. Those offsets count from the start of the chunk's data, not from the start of the
 * container. Record sizes differ between shader models 4 and 5, so the strides used in one test do
 * not carry over to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "dxbc_asm/assembler.hpp"
#include "dxbc_asm/program_tokens.hpp"

namespace velmar::dxbc {
namespace {

using test::find_chunk;
using test::word;

// Reads up to the first zero byte and does not look at the span's length, so the offset must point
// at zero-terminated text inside the chunk.
std::string c_string(std::span<const std::uint8_t> data, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(data.data() + offset));
}

// Low byte first: the bytes 02 01 give 0x0102. Neighbouring 16-bit fields, such as the class and
// type of a variable, are read separately this way.
std::uint16_t half(std::span<const std::uint8_t> data, std::size_t offset) {
    return std::uint16_t(data[offset] | data[offset + 1] << 8);
}

// Offsets are written out by hand: b leaves a gap after a, and m starts at 0 again and overlaps
// both. The reflection must carry them unchanged as 0, 8 and 0.
constexpr const char* kReflected = R"(ps_5_0
.creator "test creator"
.flags 0x101
.cbuffer colors 16
.var objectColor 0 16 float4 used
.cbuffer cond 16
.var a 0 4 int used
.var b 8 4 int
.var m 0 16 row_major float2x2
.binding samp sampler s2
.binding tex texture2d t3 float4
.binding colors cbuffer b0
.binding cond cbuffer b5
ret
)";

TEST(Reflection, Sm5ResourceDefinitionsHoldBindingsBuffersVariablesAndTypes) {
    const auto bytes = assemble(kReflected);
    const auto view = read_container(bytes);
    const auto rdef = find_chunk(view, "RDEF").data;

    EXPECT_EQ(word(rdef, 0), 2u);  // buffers
    EXPECT_EQ(word(rdef, 8), 4u);  // bindings
    // The low half holds the model, 0x0500 for 5.0, and the high half the program type: 0xFFFF for
    // this pixel shader, 0xFFFE for the vertex shader in the next test.
    EXPECT_EQ(word(rdef, 16), 0xFFFF0500u);
    EXPECT_EQ(word(rdef, 20), 0x101u);
    EXPECT_EQ(c_string(rdef, word(rdef, 24)), "test creator");
    EXPECT_EQ(word(rdef, 28), 0x31314452u);  // RD11
    // The seven words start at 32 and end at 60, which is the first value, the size of the header.
    // The next three, 24, 32 and 40, are the strides used below for buffers, bindings and
    // variables.
    const std::uint32_t rd11[] = {60, 24, 32, 40, 36, 12, 0};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(word(rdef, 32 + 4 * i), rd11[i]);

    // Rows stand in the order of the .binding lines. point is the register number from the
    // listing, so s2, t3, b0 and b5 give 2, 3, 0 and 5.
    struct {
        const char* name;
        std::uint32_t type, ret, dim, samples, point, flags;
    } bindings[] = {{"samp", 3, 0, 0, 0, 2, 1},
                    {"tex", 2, 5, 4, 0xFFFFFFFF, 3, 0xD},
                    {"colors", 0, 0, 0, 0, 0, 1},
                    {"cond", 0, 0, 0, 0, 5, 1}};
    const auto bind = word(rdef, 12);
    for (std::size_t i = 0; i < 4; ++i) {
        // A binding record is eight words, so the third one, "colors", starts at bind + 64.
        const auto at = bind + 32 * i;
        EXPECT_EQ(c_string(rdef, word(rdef, at)), bindings[i].name);
        EXPECT_EQ(word(rdef, at + 4), bindings[i].type) << i;
        EXPECT_EQ(word(rdef, at + 8), bindings[i].ret) << i;
        EXPECT_EQ(word(rdef, at + 12), bindings[i].dim) << i;
        EXPECT_EQ(word(rdef, at + 16), bindings[i].samples) << i;
        EXPECT_EQ(word(rdef, at + 20), bindings[i].point) << i;
        EXPECT_EQ(word(rdef, at + 24), 1u) << i;
        EXPECT_EQ(word(rdef, at + 28), bindings[i].flags) << i;
    }

    const auto cb = word(rdef, 4) + 24;  // the second buffer, "cond"
    EXPECT_EQ(c_string(rdef, word(rdef, cb)), "cond");
    EXPECT_EQ(word(rdef, cb + 4), 3u);
    EXPECT_EQ(word(rdef, cb + 12), 16u);
    const auto vars = word(rdef, cb + 8);
    // flags is 2 for the variable marked "used" and 0 for the others. cls tells scalars (0) from
    // the row-major matrix (2).
    struct {
        const char* name;
        std::uint32_t offset, size, flags;
        std::uint16_t cls, type, rows, columns;
        const char* type_name;
    } expected[] = {{"a", 0, 4, 2, 0, 2, 1, 1, "int"},
                    {"b", 8, 4, 0, 0, 2, 1, 1, "int"},
                    {"m", 0, 16, 0, 2, 3, 2, 2, "float2x2"}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Model 5 records take 40 bytes because four words for texture and sampler slots follow
        // the six that model 4 has.
        const auto at = vars + 40 * i;
        EXPECT_EQ(c_string(rdef, word(rdef, at)), expected[i].name);
        EXPECT_EQ(word(rdef, at + 4), expected[i].offset);
        EXPECT_EQ(word(rdef, at + 8), expected[i].size);
        EXPECT_EQ(word(rdef, at + 12), expected[i].flags);
        EXPECT_EQ(word(rdef, at + 24), 0xFFFFFFFFu);  // no texture slots
        EXPECT_EQ(word(rdef, at + 32), 0xFFFFFFFFu);  // no sampler slots
        // The variable stores only an offset to its type record; class, type, rows and columns are
        // 16-bit fields at the front of that record.
        const auto type = word(rdef, at + 16);
        EXPECT_EQ(half(rdef, type), expected[i].cls) << expected[i].name;
        EXPECT_EQ(half(rdef, type + 2), expected[i].type) << expected[i].name;
        EXPECT_EQ(half(rdef, type + 4), expected[i].rows) << expected[i].name;
        EXPECT_EQ(half(rdef, type + 6), expected[i].columns) << expected[i].name;
        EXPECT_EQ(c_string(rdef, word(rdef, type + 32)), expected[i].type_name);
    }
    // Offset 16 in a variable record is its type offset. Equal values for a and b mean that both
    // point at a single record, not at two alike.
    EXPECT_EQ(word(rdef, vars + 16), word(rdef, vars + 40 + 16)) << "one int type for both variables";
}

TEST(Reflection, Sm4StructMembersCarryTheirMatrixPacking) {
    const auto bytes = assemble(R"(vs_4_0
.struct S
.member cm 0 float4x4
.member rm 64 row_major float4x4
.endstruct
.cbuffer buf 128
.var s 0 128 S used
.binding buf cbuffer b1
ret
)");
    // The view is a temporary, so the chunk's data member is copied out within this statement,
    // before the view is destroyed.
    const auto rdef = find_chunk(read_container(bytes), "RDEF").data;
    EXPECT_EQ(word(rdef, 16), 0xFFFE0400u);
    // Two steps: the word at 4 leads to the first buffer record, and the word 8 bytes into that
    // leads to its variables.
    const auto vars = word(rdef, word(rdef, 4) + 8);
    const auto type = word(rdef, vars + 16);  // 24-byte variables in 4.0
    EXPECT_EQ(half(rdef, type), 5u);           // struct
    // Two float4x4 members of 16 components each give 32.
    EXPECT_EQ(half(rdef, type + 6), 32u);      // columns: all scalar components
    EXPECT_EQ(half(rdef, type + 10), 2u);      // members
    // A member takes three words here: name offset, type offset and its own byte offset. The
    // second member therefore starts at members + 12, and its offset of 64 is read at members +
    // 20.
    const auto members = word(rdef, type + 12);
    EXPECT_EQ(c_string(rdef, word(rdef, members)), "cm");
    EXPECT_EQ(half(rdef, word(rdef, members + 4)), 3u);  // column-major by default
    EXPECT_EQ(c_string(rdef, word(rdef, members + 12)), "rm");
    EXPECT_EQ(half(rdef, word(rdef, members + 16)), 2u);
    EXPECT_EQ(word(rdef, members + 20), 64u);
}

TEST(Reflection, SignatureMasksFollowTheDeclarations) {
    const auto bytes = assemble(R"(ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.input COLOR 0 xyzw 2 NONE float 0
.output SV_Target 0 xyzw 0 TARGET float
.output SV_Target 1 xyzw 1 TARGET float
.output SV_Depth 0 x oDepth DEPTH float
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
dcl_output o1.xy
dcl_output oDepth
ret
)");
    const auto view = read_container(bytes);
    // rw has opposite meanings on the two sides: for inputs it holds the components that are read,
    // for outputs those that are never written.
    struct Element {
        std::string name;
        std::uint32_t index, sv, type, reg;
        std::uint8_t mask, rw;
    };
    // The signature starts with the element count and the offset of the first record; records are
    // 24 bytes, with the two masks as single bytes at 20 and 21.
    auto elements = [](std::span<const std::uint8_t> sig) {
        std::vector<Element> out;
        for (std::uint32_t i = 0; i < word(sig, 0); ++i) {
            const auto at = word(sig, 4) + 24 * i;
            out.push_back({c_string(sig, word(sig, at)), word(sig, at + 4), word(sig, at + 8), word(sig, at + 12),
                           word(sig, at + 16), sig[at + 20], sig[at + 21]});
        }
        return out;
    };
    const auto in = elements(find_chunk(view, "ISGN").data);
    ASSERT_EQ(in.size(), 3u);
    EXPECT_EQ(in[0].name, "SV_POSITION");
    EXPECT_EQ(in[0].sv, 1u);
    EXPECT_EQ(in[0].rw, 0);  // not declared: not read
    EXPECT_EQ(in[1].reg, 1u);
    EXPECT_EQ(in[1].mask, 0x3);
    EXPECT_EQ(in[1].rw, 0x3);
    EXPECT_EQ(in[2].rw, 0);  // given in the listing
    EXPECT_EQ(in[1].type, 3u);

    const auto out = elements(find_chunk(view, "OSGN").data);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].rw, 0);    // all written
    EXPECT_EQ(out[1].index, 1u);
    // Only xy (0x3) of the four components is declared, and 0xF without 0x3 leaves 0xC.
    EXPECT_EQ(out[1].rw, 0xC);  // z and w never written
    EXPECT_EQ(out[2].name, "SV_Depth");
    // oDepth has no register number, so the field holds all ones.
    EXPECT_EQ(out[2].reg, 0xFFFFFFFFu);
    EXPECT_EQ(out[2].mask, 0x1);
    // The complement is taken over all four components, not over the element's own mask: 0xF
    // without 0x1 is 0xE.
    EXPECT_EQ(out[2].rw, 0xE);
    EXPECT_EQ(out[2].sv, 0u);
}

TEST(Reflection, StatisticsCountTheProgram) {
    const auto bytes = assemble(R"(ps_4_0
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_sampler s0, mode_default
dcl_sampler s1, mode_comparison
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
dcl_temps 3
sample r0, v1.xyxx, t0, s0
sample_c_lz r1.x, v1.xyxx, t0.xxxx, s1, l(0.5)
ld r2, l(0, 0, 0, 0), t0
ftoi r1.y, r0.x
iadd r1.z, r1.y, l(1)
and r1.w, r1.z, l(1)
mad r0, r0, r2, r1.xxxx
loop
  breakc_nz r1.w
  mov r1.w, l(-1)
endloop
if_z r1.w
  movc r0, r1.wwww, r0, r2
endif
mov o0, r0
ret
)");
    const auto stat = find_chunk(read_container(bytes), "STAT").data;
    // Fatal on a mismatch, because the counter lambda below indexes the chunk without checking its
    // size.
    ASSERT_EQ(stat.size(), 29u * 4);
    auto counter = [&](std::size_t i) { return word(stat, 4 * i); };
    // Declarations do not count, but endloop, endif and ret do, which brings the listing to 16.
    EXPECT_EQ(counter(0), 16u);  // instructions
    EXPECT_EQ(counter(1), 3u);   // temporaries
    EXPECT_EQ(counter(3), 2u);   // input and output declarations
    // One instruction each falls to the arithmetic counters: mad as float, iadd as int, and the
    // bitwise "and" as uint.
    EXPECT_EQ(counter(4), 1u);   // float
    EXPECT_EQ(counter(5), 1u);   // int
    EXPECT_EQ(counter(6), 1u);   // uint
    EXPECT_EQ(counter(7), 1u);   // static flow: ret
    // endloop and endif add nothing here, although they count as instructions.
    EXPECT_EQ(counter(8), 3u);   // dynamic flow: loop, breakc, if
    EXPECT_EQ(counter(14), 1u);  // sample
    EXPECT_EQ(counter(15), 1u);  // ld
    EXPECT_EQ(counter(16), 1u);  // sample_c_lz
    EXPECT_EQ(counter(19), 2u);  // mov
    EXPECT_EQ(counter(20), 1u);  // movc
    EXPECT_EQ(counter(21), 1u);  // conversion
}

TEST(DebugChunk, CarriesSourceAndCompileRecordAndDiffersOnlyByName) {
    AssembleOptions a{"first", "float4 main() : SV_Target { return 1; }"};
    // Takes over the source text of a, so the name is the only difference between the two runs.
    AssembleOptions b{"second", a.source_text};
    const char* listing = "ps_4_0\n.flags 0x101\n.output SV_Target 0 xyzw 0 TARGET float\nret\n";
    const auto one = assemble(listing, a);
    const auto two = assemble(listing, b);
    const auto v1 = read_container(one), v2 = read_container(two);
    // The first five chunks must match byte for byte; the sixth, checked below, is the one that
    // carries the name.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(std::equal(v1.chunks[i].data.begin(), v1.chunks[i].data.end(), v2.chunks[i].data.begin(),
                               v2.chunks[i].data.end()))
            << v1.chunks[i].code;
    }
    // The checksum covers the debug chunk as well, so a new name alone changes it.
    EXPECT_NE(v1.stored_checksum, v2.stored_checksum);
    const auto& debug = v1.chunks[5];
    EXPECT_EQ(debug.code, "SPDB");
    // Built from the full byte range, so zero bytes in the chunk do not cut the text short of
    // later strings.
    const std::string text(debug.data.begin(), debug.data.end());
    for (const char* part : {"hlslFlags", "0x1", "hlslTarget", "ps_4_0", "hlslEntry", "main", "first",
                             "float4 main() : SV_Target { return 1; }"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // "0x1" is also the beginning of "0x101", so the search above would accept either. This check
    // shows that the value from .flags is not what the debug record holds.
    EXPECT_EQ(text.find("0x101"), std::string::npos);
}

}  // namespace
}  // namespace velmar::dxbc
