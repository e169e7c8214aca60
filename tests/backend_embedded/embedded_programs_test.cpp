/*
 * Checks what the embedded shader programs declare and do: their signatures, resource bindings,
 * constant buffer layouts, instruction tokens, statistics and debug text. Each test fetches
 * containers through the accessors, decodes one chunk with the reflection helpers and compares the
 * result with a table written out by hand. The tables back each other up: a register named in a
 * binding returns in the token stream, and the instruction counts in the statistics can be
 * recounted from the tokens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/embedded/embedded_shaders.hpp"
#include "backend_embedded/reflection_reader.hpp"

namespace velmar::backend {
namespace {

using test::BindingInfo;
using test::BufferInfo;
using test::SigElement;
using test::VariableInfo;

// The view is built over the string's own bytes, so callers that go on using it keep the string in
// a named variable.
dxbc::ContainerView view_of(const std::string& bytes) {
    return dxbc::read_container({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// kDepth is the register value for an output without a numbered register, as the depth output has.
constexpr std::uint32_t kFloat = 3, kNone = 0, kPosition = 1, kDepth = 0xFFFFFFFF;

// After name and semantic index come the system value, the component type, the register, the mask
// of declared components and a second mask. For inputs the second mask holds the components the
// program reads: 0x7 is xyz and 0x3 is xy.
const std::vector<SigElement> kMvpInputs = {{"POSITION", 0, kNone, kFloat, 0, 0x7, 0x7},
                                            {"TEXCOORD", 0, kNone, kFloat, 1, 0x3, 0x3}};
// For outputs the second mask holds the components that are not written: xy is 0x3, which leaves
// 0xC, and a full 0xF leaves 0x0.
const std::vector<SigElement> kMvpOutputs = {{"TEXCOORD", 2, kNone, kFloat, 0, 0x3, 0xC},
                                             {"SV_Position", 0, kPosition, kFloat, 1, 0xF, 0x0}};
const std::vector<SigElement> kTarget = {{"SV_Target", 0, kNone, kFloat, 0, 0xF, 0x0}};
const std::vector<SigElement> kQuadPixelInputs = {{"SV_POSITION", 0, kPosition, kFloat, 0, 0xF, 0x0},
                                                  {"TEXCOORD", 0, kNone, kFloat, 1, 0x3, 0x3}};

struct SignatureCase {
    const char* name;
    std::string (*get)();
    std::vector<SigElement> inputs, outputs;
};

// Vertex outputs and pixel inputs have to agree in semantic, register and mask. TEXCOORD 2 sits in
// register 0 with mask 0x3 on both sides of the pick and draw pairs. The 5.0 pixel programs
// declare it but read nothing from it, hence their second mask of 0x0, while the 4.0 pick program
// reads xy for its texture lookup.
TEST(EmbeddedPrograms, SignaturesLinkEachPairRegisterForRegister) {
    const SignatureCase cases[] = {
        {"pick_vs4", embedded_pick_vs4, kMvpInputs, kMvpOutputs},
        {"pick_vs5", embedded_pick_vs5, kMvpInputs, kMvpOutputs},
        {"draw_vs5", embedded_draw_vs5, kMvpInputs, kMvpOutputs},
        {"pick_ps4", embedded_pick_ps4, {{"TEXCOORD", 2, kNone, kFloat, 0, 0x3, 0x3}}, kTarget},
        {"pick_ps5", embedded_pick_ps5, {{"TEXCOORD", 2, kNone, kFloat, 0, 0x3, 0x0}}, kTarget},
        {"draw_ps5", embedded_draw_ps5, {{"TEXCOORD", 2, kNone, kFloat, 0, 0x3, 0x0}}, kTarget},
        {"quad_vs4",
         embedded_quad_vs4,
         {{"POSITION", 0, kNone, kFloat, 0, 0xF, 0xF}, {"TEXCOORD", 0, kNone, kFloat, 1, 0x3, 0x3}},
         {{"SV_POSITION", 0, kPosition, kFloat, 0, 0xF, 0x0}, {"TEXCOORD", 0, kNone, kFloat, 1, 0x3, 0xC}}},
        {"quad_ps4", embedded_quad_ps4, kQuadPixelInputs, kTarget},
        {"depth_copy_ps4",
         embedded_depth_copy_ps4,
         kQuadPixelInputs,
         {{"SV_Target", 0, kNone, kFloat, 0, 0xF, 0x0}, {"SV_Depth", 0, kNone, kFloat, kDepth, 0x1, 0xE}}},
    };
    for (const auto& c : cases) {
        const auto bytes = c.get();
        const auto view = view_of(bytes);
        EXPECT_EQ(test::signature(view, "ISGN"), c.inputs) << c.name;
        EXPECT_EQ(test::signature(view, "OSGN"), c.outputs) << c.name;
    }
}

constexpr const char* kCreator = "Microsoft (R) HLSL Shader Compiler 10.1";
// The first four are variable classes and the last two component types, as stored in the type
// records of the resource definitions. Row-major and column-major matrices are separate classes,
// so a change of matrix layout shows up here.
constexpr std::uint16_t kVector = 1, kMatrixRows = 2, kMatrixColumns = 3, kStruct = 5, kTypeFloat = 3,
                        kTypeInt = 2;
// The third value from the end is the register: sampler 1 here and texture 0 below, the same s1
// and t0 that the token streams declare.
const BindingInfo kSamLinear = {"samLinear", 3, 0, 0, 0, 1, 1, 0x1};
const BindingInfo kTxDiffuse = {"txDiffuse", 2, 5, 4, 0xFFFFFFFF, 0, 1, 0xD};

struct RdefCase {
    const char* name;
    std::string (*get)();
    std::uint32_t version;
    std::vector<BindingInfo> bindings;
    std::vector<BufferInfo> buffers;
};

// The version word holds the program kind in its upper half and the shader model in its lower
// half: 0xFFFE0400 is a vertex program for 4.0 and 0xFFFF0500 a pixel program for 5.0.
TEST(EmbeddedPrograms, ResourceDefinitionsGiveRegistersAndBufferLayouts) {
    // A variable lists its offset, size, flags, class, type, rows, columns and type name. The 5.0
    // programs store the type name and the 4.0 programs do not, so the same buffer needs two
    // expectations.
    const BufferInfo mvp5 = {"MvpBuffer", 64, {{"_19_mvp", 0, 64, 2, kMatrixRows, kTypeFloat, 4, 4, "float4x4"}}};
    const BufferInfo mvp4 = {"MvpBuffer", 64, {{"_19_mvp", 0, 64, 2, kMatrixRows, kTypeFloat, 4, 4, ""}}};
    const BufferInfo colors = {"colors", 16, {{"_12_objectColor", 0, 16, 2, kVector, kTypeFloat, 1, 4, "float4"}}};
    // In cond_buffer the flags value 2 marks variables that the program uses. has_normal_map at
    // offset 8 is declared but unused and so has 0, which fits the integer comparison in the pick
    // program: it reads only x and y, the fields at offsets 0 and 4.
    const RdefCase cases[] = {
        {"pick_vs4", embedded_pick_vs4, 0xFFFE0400, {{"MvpBuffer", 0, 0, 0, 0, 0, 1, 1}}, {mvp4}},
        {"pick_vs5", embedded_pick_vs5, 0xFFFE0500, {{"MvpBuffer", 0, 0, 0, 0, 0, 1, 1}}, {mvp5}},
        {"draw_vs5", embedded_draw_vs5, 0xFFFE0500, {{"MvpBuffer", 0, 0, 0, 0, 0, 1, 1}}, {mvp5}},
        {"pick_ps5", embedded_pick_ps5, 0xFFFF0500, {{"colors", 0, 0, 0, 0, 0, 1, 1}}, {colors}},
        {"draw_ps5", embedded_draw_ps5, 0xFFFF0500, {{"colors", 0, 0, 0, 0, 0, 1, 1}}, {colors}},
        {"pick_ps4",
         embedded_pick_ps4,
         0xFFFF0400,
         {{"diffuse_sampler", 3, 0, 0, 0, 2, 1, 0x1},
          {"diffuseTex", 2, 5, 4, 0xFFFFFFFF, 2, 1, 0xD},
          {"colors", 0, 0, 0, 0, 0, 1, 1},
          {"cond_buffer", 0, 0, 0, 0, 5, 1, 1}},
         {{"colors", 16, {{"objectColor", 0, 16, 2, kVector, kTypeFloat, 1, 4, ""}}},
          {"cond_buffer",
           16,
           {{"has_texture", 0, 4, 2, 0, kTypeInt, 1, 1, ""},
            {"has_color", 4, 4, 2, 0, kTypeInt, 1, 1, ""},
            {"has_normal_map", 8, 4, 0, 0, kTypeInt, 1, 1, ""}}}}},
        {"quad_vs4",
         embedded_quad_vs4,
         0xFFFE0400,
         {{"mvp", 0, 0, 0, 0, 0, 1, 1}},
         {{"mvp", 64, {{"mvp", 0, 64, 2, kStruct, 0, 1, 16, ""}}}}},
        {"quad_ps4", embedded_quad_ps4, 0xFFFF0400, {kSamLinear, kTxDiffuse}, {}},
        {"depth_copy_ps4", embedded_depth_copy_ps4, 0xFFFF0400, {kSamLinear, kTxDiffuse}, {}},
    };
    for (const auto& c : cases) {
        const auto r = test::resource_definitions(view_of(c.get()));
        EXPECT_EQ(r.version, c.version) << c.name;
        EXPECT_EQ(r.flags, 0x101u) << c.name;
        EXPECT_EQ(r.creator, kCreator) << c.name;
        EXPECT_EQ(r.bindings, c.bindings) << c.name;
        EXPECT_EQ(r.buffers, c.buffers) << c.name;
    }
}

// The buffer table sees only a struct of 1 by 16, which says nothing about the matrix order, so
// this test follows the raw records down to the struct's member.
TEST(EmbeddedPrograms, TexturedQuadMatrixIsColumnMajorInsideItsStruct) {
    const auto bytes = embedded_quad_vs4();
    const auto view = view_of(bytes);
    const auto rdef = test::find_chunk(view, "RDEF").data;
    // Offsets are counted from the start of the chunk's data. Word 4 leads to the first buffer
    // record, the word 8 bytes into that to its first variable, and the word 16 bytes into the
    // variable to its type.
    const auto var = test::word(rdef, test::word(rdef, 4) + 8);
    const auto type = test::word(rdef, var + 16);
    // Checked fatally, since the member record is read next.
    ASSERT_EQ(test::half(rdef, type + 10), 1u);  // one member
    const auto member = test::word(rdef, type + 12);
    EXPECT_EQ(test::c_string(rdef, test::word(rdef, member)), "mvp");
    // A member record starts with the offset of its name, followed by the offset of its type. The
    // type record holds the class at byte 0, the rows at byte 4 and the columns at byte 6.
    const auto member_type = test::word(rdef, member + 4);
    EXPECT_EQ(test::half(rdef, member_type), kMatrixColumns);
    EXPECT_EQ(test::half(rdef, member_type + 4), 4u);
    EXPECT_EQ(test::half(rdef, member_type + 6), 4u);
}

struct ProgramCase {
    const char* name;
    std::string (*get)();
    std::vector<std::uint32_t> tokens;  // after the version and length tokens
};

// Builds one dp4 instruction of eight tokens that writes the dot product of v0 and cb0[row] to the
// chosen components of o0. The mask goes into bits 4 to 7 of the destination token: mask 4, for z,
// turns 0x00102002 into 0x00102042.
std::vector<std::uint32_t> dp4_row(std::uint32_t component_mask, std::uint32_t row) {
    return {0x08000011, 0x00102002u | (component_mask << 4), 0, 0x00101e46, 0, 0x00208e46, 0, row};
}

// Whole streams are compared token by token, so declarations count as much as instructions, and so
// does their order. The first token of an instruction holds the opcode in its low 11 bits and the
// length in tokens in bits 24 to 30: 0x08000038 is opcode 56, mul, with 8 tokens.
TEST(EmbeddedPrograms, TokenStreamsComputeWhatEachProgramPromises) {
    // Flat colour: dcl_globalFlags, cb0[1], o0, mov o0.xyzw <- cb0[0].xyzw, ret: 17 tokens in all.
    const std::vector<std::uint32_t> flat = {0x0100086a,                                  // refactoringAllowed
                                             0x04000059, 0x00208e46, 0, 1,                // cb0[1]
                                             0x03000065, 0x001020f2, 0,                   // o0.xyzw
                                             0x06000036, 0x001020f2, 0, 0x00208e46, 0, 0, // mov o0, cb0[0]
                                             0x0100003e};
    // Row-major matrix, w = 1: o1 = y*cb0[1] + x*cb0[0] + z*cb0[2] + cb0[3]; o0.xy = v1.xy.
    std::vector<std::uint32_t> mvp_body = {
        0x04000059, 0x00208e46, 0, 4,                                            // cb0[4]
        0x0300005f, 0x00101072, 0,                                               // v0.xyz
        0x0300005f, 0x00101032, 1,                                               // v1.xy
        0x03000065, 0x00102032, 0,                                               // o0.xy
        0x04000067, 0x001020f2, 1, 1,                                            // o1 position
        0x02000068, 1,                                                           // one temp
        0x05000036, 0x00102032, 0, 0x00101046, 1,                                // mov o0.xy, v1.xyxx
        0x08000038, 0x001000f2, 0, 0x00101556, 0, 0x00208e46, 0, 1,              // mul r0, v0.yyyy, cb0[1]
        0x0a000032, 0x001000f2, 0, 0x00101006, 0, 0x00208e46, 0, 0, 0x00100e46, 0,  // mad v0.xxxx, cb0[0]
        0x0a000032, 0x001000f2, 0, 0x00101aa6, 0, 0x00208e46, 0, 2, 0x00100e46, 0,  // mad v0.zzzz, cb0[2]
        0x08000000, 0x001020f2, 1, 0x00100e46, 0, 0x00208e46, 0, 3,              // add o1, r0, cb0[3]
        0x0100003e};
    // The 5.0 vertex programs have the same body behind one global flags token. The 4.0 program is
    // compared with the bare body.
    std::vector<std::uint32_t> mvp5 = {0x0100086a};
    mvp5.insert(mvp5.end(), mvp_body.begin(), mvp_body.end());

    // Column-major matrix: o0.k = dot(v0.xyzw, cb0[k]); o1.xy = v1.xy.
    std::vector<std::uint32_t> quad_vs = {0x04000059, 0x00208e46, 0, 4,  0x0300005f, 0x001010f2, 0,
                                          0x0300005f, 0x00101032, 1, 0x04000067, 0x001020f2, 0, 1,
                                          0x03000065, 0x00102032, 1};
    // Each pass handles one component and one matrix register: k = 2 uses mask 1 << 2 = 4 and
    // writes o0.z from cb0[2].
    for (std::uint32_t k = 0; k < 4; ++k) {
        const auto row = dp4_row(1u << k, k);
        quad_vs.insert(quad_vs.end(), row.begin(), row.end());
    }
    quad_vs.insert(quad_vs.end(), {0x05000036, 0x00102032, 1, 0x00101046, 1, 0x0100003e});

    // The declarations shared by both copy programs. The depth copy appends its own declarations
    // after o0, so the prelude has to end there.
    const std::vector<std::uint32_t> copy_prelude = {0x0300005a, 0x00106000, 1,          // s1, default mode
                                                     0x04001858, 0x00107000, 0, 0x5555,  // t0 2D float4
                                                     0x03001062, 0x00101032, 1,          // linear v1.xy
                                                     0x03000065, 0x001020f2, 0};         // o0
    std::vector<std::uint32_t> quad_ps = copy_prelude;
    quad_ps.insert(quad_ps.end(), {0x09000045, 0x001020f2, 0, 0x00101046, 1, 0x00107e46, 0, 0x00106000, 1,
                                   0x0100003e});
    std::vector<std::uint32_t> depth = copy_prelude;
    // The sample goes to a temporary because only its x is passed on as depth, whereas the plain
    // copy samples straight into o0.
    depth.insert(depth.end(), {0x02000065, 0x0000c001,                                       // oDepth
                               0x02000068, 1,                                                // one temp
                               0x08000036, 0x001020f2, 0, 0x00004002, 0, 0, 0, 0,            // o0 = 0
                               0x09000045, 0x001000f2, 0, 0x00101046, 1, 0x00107e46, 0, 0x00106000, 1,
                               0x04000036, 0x0000c001, 0x0010000a, 0,                        // oDepth = r0.x
                               0x0100003e});

    // The 4.0 pick pixel program is left to the next test, which checks its opcode sequence and
    // selected instructions.
    const ProgramCase cases[] = {
        {"draw_ps5", embedded_draw_ps5, flat},  {"pick_ps5", embedded_pick_ps5, flat},
        {"draw_vs5", embedded_draw_vs5, mvp5},  {"pick_vs5", embedded_pick_vs5, mvp5},
        {"pick_vs4", embedded_pick_vs4, mvp_body}, {"quad_vs4", embedded_quad_vs4, quad_vs},
        {"quad_ps4", embedded_quad_ps4, quad_ps}, {"depth_copy_ps4", embedded_depth_copy_ps4, depth},
    };
    for (const auto& c : cases) {
        const auto bytes = c.get();
        const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
        EXPECT_EQ(test::program_tokens(raw), c.tokens) << c.name;
    }
    // program_tokens leaves out the version and length tokens, so 2 is added for the full length:
    // 15 + 2 = 17 here and 39 + 2 = 41 for the depth copy.
    EXPECT_EQ(flat.size() + 2, 17u);
    EXPECT_EQ(depth.size() + 2, 41u);
}

// First pins the opcode sequence, then looks for exact encodings of the instructions whose
// operands matter. Opcodes alone would not show which constants are compared or which way a
// condition is tested.
TEST(EmbeddedPrograms, PickPixelProgramTestsIntegerFlagsAndDiscardsLowAlpha) {
    const auto bytes = embedded_pick_ps4();
    const auto tokens = test::program_tokens(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // cb, cb, sampler, resource, input, output, temps; ine, and, if_nz, sample, mul, else, if_nz,
    // sample, else, movc, endif, endif, lt, discard_nz, mov, ret.
    const std::vector<std::uint32_t> expected = {89, 89, 90, 88, 98, 101, 104, 39, 1, 31, 69, 56, 18, 31,
                                                 69, 18, 55, 21, 21, 49, 13, 54, 62};
    EXPECT_EQ(test::opcodes(tokens), expected);
    // The flags are compared as integers against zero, both at once (ine r0.xy, 0, cb5[0].xyxx).
    const std::vector<std::uint32_t> ine = {0x0b000027, 0x00100032, 0, 0x00004002, 0, 0, 0, 0, 0x00208046, 5, 0};
    // std::search returns the end iterator when the run of tokens does not occur.
    EXPECT_NE(std::search(tokens.begin(), tokens.end(), ine.begin(), ine.end()), tokens.end());
    // Alpha test: lt r1.x, r0.w, l(0.05f) then discard_nz r1.x.
    const std::vector<std::uint32_t> alpha = {0x07000031, 0x00100012, 1, 0x0010003a, 0, 0x00004001, 0x3d4ccccd,
                                              0x0304000d, 0x0010000a, 1};
    // Both instructions are searched for as one run, so the discard has to follow its comparison
    // directly and test the same register.
    EXPECT_NE(std::search(tokens.begin(), tokens.end(), alpha.begin(), alpha.end()), tokens.end());
    // Neither branch condition is a plain if_z: both are if_nz.
    for (std::size_t i = 0; i < tokens.size();) {
        // The low 11 bits are the opcode, 31 being the if instruction. Bit 18 selects the test for
        // non-zero, and the discard token 0x0304000d above carries the same bit.
        if ((tokens[i] & 0x7FF) == 31) {
            EXPECT_TRUE(tokens[i] & 0x40000) << "if at token " << i;
        }
        // Steps to the next instruction by the length in bits 24 to 30, for example 11 for
        // 0x0b000027. The walk relies on each length being at least 1, since a zero would keep it
        // in place.
        i += (tokens[i] >> 24) & 0x7F;
    }
}

struct StatCase {
    const char* name;
    std::string (*get)();
    std::size_t count;
    // Pairs of word index and value. Words that are not listed are expected to be zero, so an
    // unexpected statistic fails the test too.
    std::vector<std::pair<std::size_t, std::uint32_t>> non_zero;
};

// The counts can be checked against the token streams. The depth copy has mov, sample, mov and
// ret, which gives 4 instructions, 2 of them mov, and one temporary. The textured quad vertex
// program has four dp4, a mov and a ret, which gives 6 instructions and no temporaries, so its
// word 1 is not listed.
TEST(EmbeddedPrograms, StatisticsMatchThePrograms) {
    const StatCase cases[] = {
        // instructions, dcls, static flow, mov
        {"draw_ps5", embedded_draw_ps5, 37, {{0, 2}, {3, 1}, {7, 1}, {19, 1}}},
        {"pick_ps5", embedded_pick_ps5, 37, {{0, 2}, {3, 1}, {7, 1}, {19, 1}}},
        // instructions, temps, dcls, static flow, sample, mov
        {"depth_copy_ps4", embedded_depth_copy_ps4, 29, {{0, 4}, {1, 1}, {3, 3}, {7, 1}, {14, 1}, {19, 2}}},
        {"quad_ps4", embedded_quad_ps4, 29, {{0, 2}, {3, 2}, {7, 1}, {14, 1}}},
        {"draw_vs5", embedded_draw_vs5, 37, {{0, 6}, {1, 1}, {3, 4}, {4, 4}, {7, 1}, {19, 1}}},
        {"quad_vs4", embedded_quad_vs4, 29, {{0, 6}, {3, 4}, {4, 4}, {7, 1}, {19, 1}}},
    };
    for (const auto& c : cases) {
        const auto bytes = c.get();
        const auto view = view_of(bytes);
        const auto stat = test::find_chunk(view, "STAT").data;
        // Statistics are 32-bit words: 29 words make 116 bytes for the 4.0 programs and 37 make
        // 148 for the 5.0 programs. The check is fatal because the loop below reads that many
        // words.
        ASSERT_EQ(stat.size(), c.count * 4) << c.name;
        std::vector<std::uint32_t> expected(c.count, 0), actual;
        for (const auto& [index, value] : c.non_zero) expected[index] = value;
        for (std::size_t i = 0; i < c.count; ++i) actual.push_back(test::word(stat, 4 * i));
        EXPECT_EQ(actual, expected) << c.name;
    }
}

// Looks for fragments rather than exact contents, so it shows that they are present but not where
// they stand in the chunk.
TEST(EmbeddedPrograms, DebugChunksCarryTheSourceAndTheCompileRecord) {
    const std::pair<std::string (*)(), const char*> cases[] = {
        {embedded_pick_vs4, "vs_4_0"}, {embedded_pick_vs5, "vs_5_0"}, {embedded_pick_ps4, "ps_4_0"},
        {embedded_pick_ps5, "ps_5_0"}, {embedded_draw_vs5, "vs_5_0"}, {embedded_draw_ps5, "ps_5_0"},
        {embedded_quad_vs4, "vs_4_0"}, {embedded_quad_ps4, "ps_4_0"}, {embedded_depth_copy_ps4, "ps_4_0"},
    };
    for (const auto& [get, profile] : cases) {
        const auto bytes = get();
        const auto view = view_of(bytes);
        // Building the string from both ends keeps embedded zero bytes, so find can look past
        // them.
        const std::string debug(view.chunks[5].data.begin(), view.chunks[5].data.end());
        for (const std::string& part : {std::string("hlslFlags"), std::string("0x1"), std::string("hlslTarget"),
                                       std::string(profile), std::string("hlslEntry"), std::string("main("),
                                       std::string(kCreator)})
            EXPECT_NE(debug.find(part), std::string::npos) << profile << ": " << part;
    }
}

}  // namespace
}  // namespace velmar::backend
