#pragma once
// Reads back signatures, bindings and buffers of a container, by the published chunk layouts.
#include <cstdint>
#include <string>
#include <vector>

#include "dxbc_asm/container.hpp"
#include "dxbc_asm/program_tokens.hpp"

namespace velmar::test {

inline std::string c_string(std::span<const std::uint8_t> data, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(data.data() + offset));
}

inline std::uint16_t half(std::span<const std::uint8_t> data, std::size_t offset) {
    return std::uint16_t(data[offset] | data[offset + 1] << 8);
}

struct SigElement {
    std::string name;
    std::uint32_t index, system_value, component_type, reg;
    std::uint32_t mask, rw;
    bool operator==(const SigElement&) const = default;
};

inline std::vector<SigElement> signature(const dxbc::ContainerView& view, const std::string& code) {
    const auto sig = find_chunk(view, code).data;
    std::vector<SigElement> out;
    for (std::uint32_t i = 0; i < word(sig, 0); ++i) {
        const auto at = word(sig, 4) + 24 * i;
        out.push_back({c_string(sig, word(sig, at)), word(sig, at + 4), word(sig, at + 8), word(sig, at + 12),
                       word(sig, at + 16), sig[at + 20], sig[at + 21]});
    }
    return out;
}

struct BindingInfo {
    std::string name;
    std::uint32_t input_type, return_type, dimension, samples, bind_point, bind_count, flags;
    bool operator==(const BindingInfo&) const = default;
};

struct VariableInfo {
    std::string name;
    std::uint32_t offset, size, flags;
    std::uint16_t cls, type, rows, columns;
    std::string type_name;  // empty before shader model 5
    bool operator==(const VariableInfo&) const = default;
};

struct BufferInfo {
    std::string name;
    std::uint32_t size;
    std::vector<VariableInfo> variables;
    bool operator==(const BufferInfo&) const = default;
};

struct ResourceDefinitions {
    std::uint32_t version = 0;  // program type << 16 | major << 8 | minor
    std::uint32_t flags = 0;
    std::string creator;
    std::vector<BindingInfo> bindings;
    std::vector<BufferInfo> buffers;
};

inline ResourceDefinitions resource_definitions(const dxbc::ContainerView& view) {
    const auto rdef = find_chunk(view, "RDEF").data;
    ResourceDefinitions r;
    r.version = word(rdef, 16);
    r.flags = word(rdef, 20);
    r.creator = c_string(rdef, word(rdef, 24));
    const bool sm5 = (r.version & 0xFF00) >= 0x500;
    for (std::uint32_t i = 0; i < word(rdef, 8); ++i) {
        const auto at = word(rdef, 12) + 32 * i;
        r.bindings.push_back({c_string(rdef, word(rdef, at)), word(rdef, at + 4), word(rdef, at + 8),
                              word(rdef, at + 12), word(rdef, at + 16), word(rdef, at + 20), word(rdef, at + 24),
                              word(rdef, at + 28)});
    }
    for (std::uint32_t i = 0; i < word(rdef, 0); ++i) {
        const auto at = word(rdef, 4) + 24 * i;
        BufferInfo b{c_string(rdef, word(rdef, at)), word(rdef, at + 12), {}};
        for (std::uint32_t v = 0; v < word(rdef, at + 4); ++v) {
            const auto var = word(rdef, at + 8) + (sm5 ? 40 : 24) * v;
            const auto type = word(rdef, var + 16);
            b.variables.push_back({c_string(rdef, word(rdef, var)), word(rdef, var + 4), word(rdef, var + 8),
                                   word(rdef, var + 12), half(rdef, type), half(rdef, type + 2),
                                   half(rdef, type + 4), half(rdef, type + 6),
                                   sm5 ? c_string(rdef, word(rdef, type + 32)) : std::string()});
        }
        r.buffers.push_back(std::move(b));
    }
    return r;
}

// Opcodes of the program in order, walking the instruction lengths.
inline std::vector<std::uint32_t> opcodes(const std::vector<std::uint32_t>& tokens) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < tokens.size();) {
        out.push_back(tokens[i] & 0x7FF);
        const auto length = (tokens[i] >> 24) & 0x7F;
        if (length == 0) break;
        i += length;
    }
    return out;
}

}  // namespace velmar::test
