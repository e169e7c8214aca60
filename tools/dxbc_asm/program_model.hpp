#pragma once
// What a parsed listing holds: profile, reflection data, signatures and the token stream.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar::dxbc {

enum class Stage : std::uint32_t { pixel = 0, vertex = 1, geometry = 2 };

struct Profile {
    Stage stage = Stage::pixel;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::string name;  // "ps_5_0"
    bool sm5() const { return major >= 5; }
};

// A reflected variable type; struct members refer to other entries of Program::types.
struct TypeDesc {
    struct Member {
        std::string name;
        std::uint32_t offset = 0;
        std::size_t type = 0;
    };
    std::uint16_t cls = 0;  // D3D_SHADER_VARIABLE_CLASS
    std::uint16_t type = 0; // D3D_SHADER_VARIABLE_TYPE
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t elements = 0;
    std::string name;
    std::vector<Member> members;
};

struct Variable {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::size_t type = 0;
};

struct ConstantBuffer {
    std::string name;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t kind = 0;  // D3D_CT_CBUFFER
    std::vector<Variable> variables;
};

struct Binding {
    std::string name;
    std::uint32_t input_type = 0;  // D3D_SHADER_INPUT_TYPE
    std::uint32_t return_type = 0;
    std::uint32_t dimension = 0;
    std::uint32_t samples = 0;
    std::uint32_t bind_point = 0;
    std::uint32_t bind_count = 1;
    std::uint32_t flags = 0;
};

inline constexpr std::uint32_t kDepthRegister = 0xFFFFFFFFu;

struct SignatureElement {
    std::string name;
    std::uint32_t index = 0;
    std::uint32_t system_value = 0;
    std::uint32_t component_type = 3;  // float32
    std::uint32_t reg = 0;
    std::uint8_t mask = 0;
    std::optional<std::uint8_t> rw;  // given in the listing; otherwise derived from the program
    std::size_t line = 0;
};

// A dcl_input* / dcl_output* of the program, checked against the signatures.
struct DeclaredRegister {
    std::uint32_t reg = 0;  // kDepthRegister for oDepth
    std::uint8_t mask = 0;
    std::size_t line = 0;
    std::string text;
};

// STAT counters, in the order the chunk stores them.
enum Stat : std::size_t {
    stat_instructions = 0,
    stat_temps = 1,
    stat_defs = 2,
    stat_dcls = 3,
    stat_float = 4,
    stat_int = 5,
    stat_uint = 6,
    stat_static_flow = 7,
    stat_dynamic_flow = 8,
    stat_macro = 9,
    stat_temp_arrays = 10,
    stat_array_instructions = 11,
    stat_cut = 12,
    stat_emit = 13,
    stat_tex_normal = 14,
    stat_tex_load = 15,
    stat_tex_comp = 16,
    stat_tex_bias = 17,
    stat_tex_gradient = 18,
    stat_mov = 19,
    stat_movc = 20,
    stat_conversion = 21,
    stat_gs_input_primitive = 23,
    stat_gs_output_topology = 24,
    stat_gs_max_output = 25,
};
inline constexpr std::size_t kStatCountSm4 = 29;
inline constexpr std::size_t kStatCountSm5 = 37;

struct Program {
    Profile profile;
    std::string creator = "Microsoft (R) HLSL Shader Compiler 10.1";
    std::uint32_t compile_flags = 0x101;
    std::string entry = "main";
    std::vector<TypeDesc> types;
    std::vector<ConstantBuffer> cbuffers;
    std::vector<Binding> bindings;
    std::vector<SignatureElement> inputs;
    std::vector<SignatureElement> outputs;
    std::vector<DeclaredRegister> declared_inputs;
    std::vector<DeclaredRegister> declared_outputs;
    std::vector<std::uint32_t> code;  // instruction tokens, without version and length
    std::array<std::uint32_t, kStatCountSm5> stats{};
};

// Parses and checks a listing; throws AssemblyError.
// `include` gives the text of a `.include`d listing (empty: `.include` is refused).
Program parse_listing(std::string_view listing,
                      const std::function<std::string(const std::string&)>& include = {});

}  // namespace velmar::dxbc
