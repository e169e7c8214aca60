/*
 * Helpers that pick a chunk out of a container by its code, read 32-bit words at byte offsets, and
 * return the program's words without their two-word header.
 */
#pragma once
// Assembles a listing and returns the token words of its program chunk, past version and length.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dxbc_asm/assembler.hpp"
#include "dxbc_asm/container.hpp"

namespace velmar::test {

// The result refers into view.chunks, so the view must outlive it.
inline const dxbc::ChunkView& find_chunk(const dxbc::ContainerView& view, const std::string& code) {
    for (const auto& c : view.chunks)
        if (c.code == code) return c;
    throw std::runtime_error("no chunk " + code);
}

// memcpy allows unaligned offsets; the caller must make sure four bytes remain.
inline std::uint32_t word(std::span<const std::uint8_t> data, std::size_t byte_offset) {
    std::uint32_t v;
    std::memcpy(&v, data.data() + byte_offset, 4);
    return v;
}

inline std::vector<std::uint32_t> program_tokens(const std::vector<std::uint8_t>& container) {
    const auto view = dxbc::read_container(container);
    for (const auto& c : view.chunks) {
        if (c.code != "SHDR" && c.code != "SHEX") continue;
        std::vector<std::uint32_t> tokens;
        // Starts at 8, past version and length; a tail shorter than four bytes is ignored.
        for (std::size_t i = 8; i + 4 <= c.data.size(); i += 4) tokens.push_back(word(c.data, i));
        return tokens;
    }
    throw std::runtime_error("no program chunk");
}

}  // namespace velmar::test
