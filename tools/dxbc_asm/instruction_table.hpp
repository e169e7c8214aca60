#pragma once
// The instructions the assembler knows: opcode, operand counts, statistics class.
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmar::dxbc {

enum class StatClass {
    other,  // counted as an instruction only
    float_op,
    int_op,
    uint_op,
    conversion,
    mov,
    movc,
    static_flow,
    dynamic_flow,
    tex_normal,
    tex_load,
    tex_comp,
    tex_bias,
    tex_gradient,
    emit,
    cut,
};

struct InstructionInfo {
    std::string_view name;
    std::uint32_t opcode;
    int destinations;
    int sources;
    StatClass stat;
    bool takes_test;  // written with _nz / _z
};

std::optional<InstructionInfo> find_instruction(std::string_view name);

}  // namespace velmar::dxbc
