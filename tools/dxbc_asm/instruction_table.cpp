/*
 * Holds a constant table of the mnemonics the assembler accepts and a lookup by name. Each row
 * ties a mnemonic to its opcode, how many destination and source operands it takes, the statistics
 * class it counts under, and whether it must be written with a _nz or _z suffix. The parser looks
 * a mnemonic up here, checks the operand count against the row, encodes the destinations before
 * the sources, and passes the class on to the statistics. The table is built at compile time and
 * not changed afterwards, so lookups share no mutable state.
 */
#include "instruction_table.hpp"

#include <array>

namespace velmar::dxbc {
namespace {

using S = StatClass;

// The columns are name, opcode, destinations, sources, statistics class and takes_test. The two
// operand counts are added to check a line, so {"mad", 50, 1, 3} needs exactly four operands, and
// the first one is encoded as the destination. Integer multiplies, udiv and sincos have two
// results, hence their 2 in the third column. Names stand here without _sat, _nz or _z, because
// the parser strips those. The array size is deduced from the rows, so a new row needs no other
// edit here, but it does need the right opcode.
constexpr std::array kInstructions = {
    InstructionInfo{"add", 0, 1, 2, S::float_op, false},
    InstructionInfo{"and", 1, 1, 2, S::uint_op, false},
    InstructionInfo{"break", 2, 0, 0, S::other, false},
    InstructionInfo{"breakc", 3, 0, 1, S::dynamic_flow, true},
    InstructionInfo{"continue", 7, 0, 0, S::other, false},
    InstructionInfo{"continuec", 8, 0, 1, S::dynamic_flow, true},
    InstructionInfo{"cut", 9, 0, 0, S::cut, false},
    InstructionInfo{"deriv_rtx", 11, 1, 1, S::float_op, false},
    InstructionInfo{"deriv_rty", 12, 1, 1, S::float_op, false},
    InstructionInfo{"discard", 13, 0, 1, S::other, true},
    InstructionInfo{"div", 14, 1, 2, S::float_op, false},
    InstructionInfo{"dp2", 15, 1, 2, S::float_op, false},
    InstructionInfo{"dp3", 16, 1, 2, S::float_op, false},
    InstructionInfo{"dp4", 17, 1, 2, S::float_op, false},
    InstructionInfo{"else", 18, 0, 0, S::other, false},
    InstructionInfo{"emit", 19, 0, 0, S::emit, false},
    InstructionInfo{"endif", 21, 0, 0, S::other, false},
    InstructionInfo{"endloop", 22, 0, 0, S::other, false},
    InstructionInfo{"eq", 24, 1, 2, S::float_op, false},
    InstructionInfo{"exp", 25, 1, 1, S::float_op, false},
    InstructionInfo{"frc", 26, 1, 1, S::float_op, false},
    InstructionInfo{"ftoi", 27, 1, 1, S::conversion, false},
    InstructionInfo{"ftou", 28, 1, 1, S::conversion, false},
    InstructionInfo{"ge", 29, 1, 2, S::float_op, false},
    InstructionInfo{"iadd", 30, 1, 2, S::int_op, false},
    InstructionInfo{"if", 31, 0, 1, S::dynamic_flow, true},
    InstructionInfo{"ieq", 32, 1, 2, S::int_op, false},
    InstructionInfo{"ige", 33, 1, 2, S::int_op, false},
    InstructionInfo{"ilt", 34, 1, 2, S::int_op, false},
    InstructionInfo{"imad", 35, 1, 3, S::int_op, false},
    InstructionInfo{"imax", 36, 1, 2, S::int_op, false},
    InstructionInfo{"imin", 37, 1, 2, S::int_op, false},
    InstructionInfo{"imul", 38, 2, 2, S::int_op, false},
    InstructionInfo{"ine", 39, 1, 2, S::int_op, false},
    InstructionInfo{"ineg", 40, 1, 1, S::int_op, false},
    InstructionInfo{"ishl", 41, 1, 2, S::int_op, false},
    InstructionInfo{"ishr", 42, 1, 2, S::int_op, false},
    InstructionInfo{"itof", 43, 1, 1, S::conversion, false},
    InstructionInfo{"ld", 45, 1, 2, S::tex_load, false},
    InstructionInfo{"log", 47, 1, 1, S::float_op, false},
    InstructionInfo{"loop", 48, 0, 0, S::dynamic_flow, false},
    InstructionInfo{"lt", 49, 1, 2, S::float_op, false},
    InstructionInfo{"mad", 50, 1, 3, S::float_op, false},
    InstructionInfo{"min", 51, 1, 2, S::float_op, false},
    InstructionInfo{"max", 52, 1, 2, S::float_op, false},
    InstructionInfo{"mov", 54, 1, 1, S::mov, false},
    InstructionInfo{"movc", 55, 1, 3, S::movc, false},
    InstructionInfo{"mul", 56, 1, 2, S::float_op, false},
    InstructionInfo{"ne", 57, 1, 2, S::float_op, false},
    InstructionInfo{"nop", 58, 0, 0, S::other, false},
    InstructionInfo{"not", 59, 1, 1, S::uint_op, false},
    InstructionInfo{"or", 60, 1, 2, S::uint_op, false},
    InstructionInfo{"ret", 62, 0, 0, S::static_flow, false},
    InstructionInfo{"retc", 63, 0, 1, S::dynamic_flow, true},
    InstructionInfo{"round_ne", 64, 1, 1, S::float_op, false},
    InstructionInfo{"round_ni", 65, 1, 1, S::float_op, false},
    InstructionInfo{"round_pi", 66, 1, 1, S::float_op, false},
    InstructionInfo{"round_z", 67, 1, 1, S::float_op, false},
    InstructionInfo{"rsq", 68, 1, 1, S::float_op, false},
    InstructionInfo{"sample", 69, 1, 3, S::tex_normal, false},
    InstructionInfo{"sample_c", 70, 1, 4, S::tex_comp, false},
    InstructionInfo{"sample_c_lz", 71, 1, 4, S::tex_comp, false},
    InstructionInfo{"sample_l", 72, 1, 4, S::tex_normal, false},
    InstructionInfo{"sample_d", 73, 1, 5, S::tex_gradient, false},
    InstructionInfo{"sample_b", 74, 1, 4, S::tex_bias, false},
    InstructionInfo{"sqrt", 75, 1, 1, S::float_op, false},
    InstructionInfo{"sincos", 77, 2, 1, S::float_op, false},
    InstructionInfo{"udiv", 78, 2, 2, S::uint_op, false},
    InstructionInfo{"ult", 79, 1, 2, S::uint_op, false},
    InstructionInfo{"uge", 80, 1, 2, S::uint_op, false},
    InstructionInfo{"umul", 81, 2, 2, S::uint_op, false},
    InstructionInfo{"umad", 82, 1, 3, S::uint_op, false},
    InstructionInfo{"umax", 83, 1, 2, S::uint_op, false},
    InstructionInfo{"umin", 84, 1, 2, S::uint_op, false},
    InstructionInfo{"ushr", 85, 1, 2, S::uint_op, false},
    InstructionInfo{"utof", 86, 1, 1, S::conversion, false},
    InstructionInfo{"xor", 87, 1, 2, S::uint_op, false},
};

}  // namespace

// Matches the whole name with exact case, so "Mov" and "if_nz" both find nothing. The result is a
// copy of the row, and its name still points at a string literal, so it stays valid for the whole
// run.
std::optional<InstructionInfo> find_instruction(std::string_view name) {
    // A linear scan, so the order of the rows has no effect on the result as long as the names are
    // unique.
    for (const auto& info : kInstructions)
        if (info.name == name) return info;
    // An empty result is an ordinary answer here: the parser uses it to try again without the _nz
    // or _z suffix.
    return std::nullopt;
}

}  // namespace velmar::dxbc
