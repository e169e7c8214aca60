#pragma once
// One operand of an instruction or declaration: parsed from text, encoded as tokens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::dxbc {

enum class OperandRole { destination, source, declaration };

// Operand types of the token format.
enum OperandType : std::uint32_t {
    op_temp = 0,
    op_input = 1,
    op_output = 2,
    op_indexable_temp = 3,
    op_immediate32 = 4,
    op_sampler = 6,
    op_resource = 7,
    op_constant_buffer = 8,
    op_output_depth = 12,
    op_null = 13,
};

struct Operand {
    std::uint32_t type = op_temp;
    std::uint32_t index_dim = 0;
    std::uint32_t index[2] = {0, 0};
    std::vector<std::uint32_t> immediates;
    std::string suffix;  // the letters after '.', empty when absent
    std::uint32_t modifier = 0;  // 1 negate, 2 abs, 3 both

    // Component mask the operand selects as a destination (or declaration).
    std::uint8_t mask() const;
};

// Throws std::invalid_argument with a short message; the caller adds the line.
Operand parse_operand(std::string_view text);

// Appends the operand's tokens.
void encode_operand(const Operand& op, OperandRole role, std::vector<std::uint32_t>& out);

}  // namespace velmar::dxbc
