/*
 * Compares the token words of single assembly lines, and the header words of tiny programs, with
 * fixed expected values. Each line is put behind a prelude that supplies the profile and the
 * signatures its registers need, then goes through assemble and program_tokens. The preludes add
 * no tokens of their own, so the result must equal the row exactly, with nothing before or after
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxbc_asm/assembler.hpp"
#include "dxbc_asm/program_tokens.hpp"

namespace velmar::dxbc {
namespace {

// Signatures wide enough for every declaration below.
constexpr const char* kVertexPrelude = R"(vs_4_0
.input POSITION 0 xyzw 0 NONE float
.output TEXCOORD 0 xyzw 0 NONE float
.output SV_Position 0 xyzw 1 POS float
)";
// Without these elements the declaration rows would be refused as not covered by a signature.
// SV_Depth names oDepth in place of a register number.
constexpr const char* kPixelPrelude = R"(ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xyzw 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
.output SV_Depth 0 x oDepth DEPTH float
)";

constexpr const char* kGeometryPrelude = R"(gs_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
)";

// Selects the prelude and with it the profile, since declarations such as dcl_input_ps are
// accepted only in pixel programs.
enum Kind { pixel, vertex, geometry };

// The top byte of an instruction's first token is its length in words, that token included: mul
// starts with 0x08 and its row has eight entries. The low bits are the opcode, and options sit
// between: mov is 0x05000036 for two plain registers, and mov_sat adds 0x2000. Negation and
// absolute value show as 0x41 and 0x81 in the extended token, and both together as 0xc1. Literals
// are stored as float bits, so 1.0 is 0x3f800000.
struct TokenCase {
    Kind kind;
    const char* line;
    std::vector<std::uint32_t> tokens;
};

// Tokens as the reference compiler writes them for these lines.
const TokenCase kCases[] = {
    {vertex, "dcl_constantbuffer cb0[4], immediateIndexed", {0x04000059, 0x00208e46, 0, 4}},
    {vertex, "dcl_input v0.xyz", {0x0300005f, 0x00101072, 0}},
    {vertex, "dcl_output_siv o1.xyzw, position", {0x04000067, 0x001020f2, 1, 1}},
    {pixel, "dcl_input_ps linear v1.xy", {0x03001062, 0x00101032, 1}},
    {pixel, "dcl_input_ps_siv linear noperspective v0.xyzw, position", {0x04002064, 0x001010f2, 0, 1}},
    {pixel, "dcl_sampler s0, mode_default", {0x0300005a, 0x00106000, 0}},
    {pixel, "dcl_resource_texture2d (float,float,float,float) t0", {0x04001858, 0x00107000, 0, 0x5555}},
    {pixel, "sample r0, v1.xyxx, t0, s0",
     {0x09000045, 0x001000f2, 0, 0x00101046, 1, 0x00107e46, 0, 0x00106000, 0}},
    {vertex, "mul r0, v0.yyyy, cb0[1]", {0x08000038, 0x001000f2, 0, 0x00101556, 0, 0x00208e46, 0, 1}},
    {pixel, "discard_nz r0.x", {0x0304000d, 0x0010000a, 0}},
    {pixel, "mov oDepth, r0.x", {0x04000036, 0x0000c001, 0x0010000a, 0}},
    {pixel, "lt r0.x, r0.w, l(0.05)", {0x07000031, 0x00100012, 0, 0x0010003a, 0, 0x00004001, 0x3d4ccccd}},
    {pixel, "mov_sat o0, r0", {0x05002036, 0x001020f2, 0, 0x00100e46, 0}},
    {pixel, "dcl_globalFlags refactoringAllowed", {0x0100086a}},
    // Source modifiers live in an extended operand token.
    {pixel, "mov r0.x, -|r1.y|", {0x06000036, 0x00100012, 0, 0x8010001a, 0x000000c1, 1}},
    {pixel, "add r0.xy, -r1.xyxx, |v1.zwzz|",
     {0x09000000, 0x00100032, 0, 0x80100046, 0x00000041, 1, 0x80101ae6, 0x00000081, 1}},
    {pixel, "if_z r0.x", {0x0300001f, 0x0010000a, 0}},
    {pixel, "mov o0, l(0, 0, 0, 1.000000)", {0x08000036, 0x001020f2, 0, 0x00004002, 0, 0, 0, 0x3f800000}},
    {pixel, "ret", {0x0100003e}},
    // Geometry programs: primitive declarations and per-vertex inputs v[vertex][register].
    {geometry, "dcl_inputprimitive triangle", {0x0100185d}},
    {geometry, "dcl_outputtopology trianglestrip", {0x0100285c}},
    {geometry, "dcl_maxout 3", {0x0200005e, 3}},
    {geometry, "dcl_input_siv v[3][0].xyzw, position", {0x05000061, 0x002010f2, 3, 0, 1}},
    {geometry, "mov o0.xyzw, v[2][0].xyzw", {0x06000036, 0x001020f2, 0, 0x00201e46, 2, 0}},
    {geometry, "emit", {0x01000013}},
    {geometry, "cut", {0x01000009}},
};

TEST(TokenVectors, LinesAssembleToTheReferenceTokens) {
    for (const auto& c : kCases) {
        // Geometry is the fallback, so a new Kind needs its own branch here or it is assembled as
        // gs_4_0.
        const char* prelude = c.kind == vertex ? kVertexPrelude : c.kind == pixel ? kPixelPrelude : kGeometryPrelude;
        const std::string listing = std::string(prelude) + c.line + "\n";
        const auto tokens = test::program_tokens(assemble(listing));
        EXPECT_EQ(tokens, c.tokens) << c.line;
    }
}

TEST(TokenVectors, VersionAndLengthTokensMatchTheProfile) {
    // The high half of the version is the program type, 0 for pixel and 1 for vertex; the low byte
    // holds major and minor, so 0x00010050 is vertex 5.0. Model 5 also changes the chunk's code to
    // SHEX.
    struct {
        const char* profile;
        const char* chunk;
        std::uint32_t version;
    } cases[] = {{"ps_4_0", "SHDR", 0x00000040}, {"vs_4_0", "SHDR", 0x00010040},
                 {"ps_5_0", "SHEX", 0x00000050}, {"vs_5_0", "SHEX", 0x00010050}};
    for (const auto& c : cases) {
        const auto bytes = assemble(std::string(c.profile) + "\nret\nret\n");
        // Kept in a named variable because the chunk reference taken next points into it.
        const auto view = read_container(bytes);
        const auto& program = test::find_chunk(view, c.chunk);
        EXPECT_EQ(test::word(program.data, 0), c.version) << c.profile;
        EXPECT_EQ(test::word(program.data, 4), 4u) << c.profile;  // version, length, two rets
    }
}

}  // namespace
}  // namespace velmar::dxbc
