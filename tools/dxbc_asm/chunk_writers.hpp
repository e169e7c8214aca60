#pragma once
// One function per chunk of the container.
#include <cstdint>
#include <string>
#include <vector>

#include "program_model.hpp"

namespace velmar::dxbc {

std::vector<std::uint8_t> write_rdef(const Program& p);
std::vector<std::uint8_t> write_signature(const std::vector<SignatureElement>& elements);
std::vector<std::uint8_t> write_shader_code(const Program& p);
std::vector<std::uint8_t> write_stat(const Program& p);

// Our own debug record: the source text plus the compile record (hlslFlags, hlslTarget, hlslEntry).
std::vector<std::uint8_t> write_debug(const Program& p, const std::string& debug_name, const std::string& source);

}  // namespace velmar::dxbc
