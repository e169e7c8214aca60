/*
 * Feeds listings to the assembler and checks how it refuses bad ones and how it splices in
 * included pieces. The two table tests walk their rows, count a normal return as a failure, and
 * compare the text of the AssemblyError with the row. The include tests use one lookup function,
 * handed over through AssembleOptions, as their whole set of includable text, so no files are read
 * from disk.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "dxbc_asm/assembler.hpp"

namespace velmar::dxbc {
namespace {

// line counts from 1 and includes the profile line and blank lines: in the vertex mask row the
// profile is 1, .input is 2, the empty line is 3, and the faulty dcl_input is reported at 4.
// message_part is a fragment, so wording around it may change without breaking the row.
struct ErrorCase {
    const char* what;
    const char* listing;
    std::size_t line;
    const char* message_part;
};

const ErrorCase kErrors[] = {
    // Declarations that the signatures do not cover: vkd3d would drop the input silently.
    {"input register missing from the signature",
     "ps_4_0\n.input TEXCOORD 0 xy 1 NONE float\ndcl_input_ps linear v2.xy\n", 3, "not covered by the input signature"},
    {"input mask wider than the element",
     "ps_4_0\n.input TEXCOORD 0 x 1 NONE float\ndcl_input_ps linear v1.xy\n", 3, "not covered by the input signature"},
    {"output register missing from the signature",
     "vs_4_0\n.output SV_Position 0 xyzw 1 POS float\ndcl_output o0.xy\n", 3, "not covered by the output signature"},
    {"depth output without SV_Depth element",
     "ps_4_0\n.output SV_Target 0 xyzw 0 TARGET float\ndcl_output oDepth\n", 3, "not covered by the output signature"},
    {"vertex input mask wider than the element",
     "vs_4_0\n.input POSITION 0 xyz 0 NONE float\n\ndcl_input v0.xyzw\n", 4, "not covered by the input signature"},
    {"output declaration spanning two packed elements",
     "vs_4_0\n.output TEXCOORD 0 xy 1 NONE float\n.output TEXCOORD 1 zw 1 NONE float\ndcl_output o1.xyzw\n", 4,
     "not covered by the output signature"},
    // Syntax.
    {"unknown instruction", "ps_4_0\nmovv r0, r1\n", 2, "unknown instruction"},
    {"wrong operand count", "ps_4_0\nadd r0, r1\n", 2, "takes 3 operands"},
    {"test suffix required", "ps_4_0\nif r0.x\n", 2, "needs _nz or _z"},
    {"write mask out of order", "ps_4_0\nmov r0.yx, r1\n", 2, "bad write mask"},
    {"literal as destination", "ps_4_0\nmov l(1.0), r1\n", 2, "cannot be written"},
    {"modifier on a destination", "ps_4_0\nmov -r0, r1\n", 2, "sources only"},
    {"relative index", "ps_4_0\nmov r0, cb0[r1.x + 2]\n", 2, "only immediate indices"},
    {"unknown register", "ps_4_0\nmov q0, r1\n", 2, "unknown register"},
    {"bad literal", "ps_4_0\nmov r0, l(1.0f)\n", 2, "bad float literal"},
    {"unknown directive", "ps_4_0\n.bogus 1\n", 2, "unknown directive"},
    {"variable outside its buffer", "ps_4_0\n.cbuffer c 16\n.var v 12 16 float4\n", 3, "outside its buffer"},
    {"binding of a missing buffer", "ps_4_0\n.binding nope cbuffer b0\n", 2, "no .cbuffer"},
    {"pixel declaration in a vertex program", "vs_4_0\ndcl_input_ps linear v0.xy\n", 2, "only in pixel programs"},
    {"profile", "ps_6_0\n", 1, "unsupported profile"},
    {"unclosed struct", "ps_4_0\n.struct S\n.member a 0 float\n", 2, "without .endstruct"},
};

TEST(ListingErrors, BadInputNamesItsLine) {
    for (const auto& c : kErrors) {
        // Only AssemblyError is caught. Another exception type leaves the loop and fails the test,
        // and the rows after it do not run.
        try {
            assemble(c.listing);
            // A non-fatal failure, so the remaining rows are still checked.
            ADD_FAILURE() << c.what << ": assembled";
        } catch (const AssemblyError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(ListingErrors, MissingProfileIsReported) {
    // A comment does not stand in for the profile, and neither does a directive placed before one.
    EXPECT_THROW(assemble("// nothing but a comment\n"), AssemblyError);
    EXPECT_THROW(assemble(".creator \"x\"\n"), AssemblyError);
}

TEST(ListingErrors, PackedSignatureElementsAreDeclaredOneByOne) {
    // Two elements sharing register 1 (xy and zw): each gets its own declaration; one declaration
    // across both is refused (see the error table), since the translator would drop the register.
    const char* listing = "ps_4_0\n"
                          ".input TEXCOORD 0 xy 1 NONE float\n"
                          ".input TEXCOORD 1 zw 1 NONE float\n"
                          ".output SV_Target 0 xyzw 0 TARGET float\n"
                          "dcl_input_ps linear v1.xy\n"
                          "dcl_input_ps linear v1.zw\n"
                          "dcl_output o0.xyzw\n"
                          "mov o0, v1\n"
                          "ret\n";
    // The mov reads the whole of v1 and still assembles: the one-element rule binds the
    // declarations, not the operands that use the register afterwards.
    EXPECT_NO_THROW(assemble(listing));
}

// Pieces a listing may `.include`, by name.
std::string piece(const std::string& name) {
    if (name == "outputs.inc") return ".output SV_Target 0 xyzw 0 TARGET float\ndcl_output o0.xyzw\n";
    if (name == "red.inc") return "// the colour\nmov o0, l(1.0, 0.0, 0.0, 1.0)\n";
    // Adds a second level of inclusion, so a listing that names this piece reaches red.inc only
    // through it.
    if (name == "nested.inc") return ".include \"red.inc\"\n";
    if (name == "bad.inc") return "mov o0, l(1.0, 0.0, 0.0, 1.0)\n\nmovv r0, r1\n";
    // Would expand without end, so assembling it finishes only if the assembler limits the depth.
    if (name == "self.inc") return ".include \"self.inc\"\n";
    // Throws a type other than AssemblyError on purpose of the "missing piece" row: the assembler
    // has to turn it into its own error and put the include's line in front.
    throw std::invalid_argument(".include " + name + ": cannot read");
}

TEST(ListingIncludes, IncludedLinesAssembleAsIfWrittenInPlace) {
    AssembleOptions options;
    // The source text is stored in the container, so both runs share it and a byte difference can
    // come only from the listings.
    options.source_text = "the same source";
    const auto inline_bytes = assemble(
        "ps_4_0\n.output SV_Target 0 xyzw 0 TARGET float\ndcl_output o0.xyzw\nmov o0, l(1.0, 0.0, 0.0, 1.0)\nret\n",
        options);
    options.include = piece;
    // Compares whole containers. The nested piece and the comment line in red.inc must leave no
    // trace in the bytes.
    EXPECT_EQ(assemble("ps_4_0\n.include \"outputs.inc\"\n.include \"nested.inc\"\nret\n", options), inline_bytes);
}

TEST(ListingIncludes, ErrorsNameTheIncludeLineAndThePiecesLine) {
    // with_pieces set to false leaves the include function unset, which has its own message,
    // different from that of a piece that cannot be found.
    struct Case {
        const char* what;
        const char* listing;
        bool with_pieces;
        const char* message;
    };
    const Case cases[] = {
        {"fault inside a piece", "ps_4_0\n.include \"outputs.inc\"\n.include \"bad.inc\"\n", true,
         "line 3: bad.inc line 3: unknown instruction 'movv'"},
        {"missing piece", "ps_4_0\n.include \"none.inc\"\n", true, "line 2: .include none.inc: cannot read"},
        {"a piece including itself", "ps_4_0\n.include \"self.inc\"\n", true, "nested too deeply"},
        {"no pieces to include", "ps_4_0\n.include \"red.inc\"\n", false,
         "line 2: .include red.inc: no listing can be included here"},
        {"unquoted name", "ps_4_0\n.include red.inc\n", true, "line 2: expected a quoted string"},
    };
    for (const Case& c : cases) {
        AssembleOptions options;
        if (c.with_pieces) options.include = piece;
        try {
            assemble(c.listing, options);
            ADD_FAILURE() << c.what << ": assembled";
        } catch (const AssemblyError& e) {
            // Searches the whole message, since the row for the self-including piece gives only a
            // fragment without its position.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace velmar::dxbc
