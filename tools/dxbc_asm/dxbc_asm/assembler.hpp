#pragma once
// Shader-model 4.0 / 5.0 assembler: turns an assembly listing into a complete DXBC container
// (header with checksum, RDEF, ISGN, OSGN, SHDR or SHEX, STAT, SPDB). The listing format is
// described in tools/dxbc_asm/README.md.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::dxbc {

// Bad input; the message starts with "line N: " when a line of the listing is at fault.
class AssemblyError : public std::runtime_error {
public:
    AssemblyError(std::size_t line, const std::string& message);
    explicit AssemblyError(const std::string& message);
    // 0 when no single line is at fault.
    std::size_t line() const noexcept { return line_; }

private:
    std::size_t line_ = 0;
};

struct AssembleOptions {
    // Recorded in the debug chunk as the name of the in-memory source; two builds of one
    // listing under different names differ only in the debug chunk and the checksum.
    std::string debug_name = "shader";
    // The program's high-level source text for the debug chunk; empty: the listing itself.
    std::string source_text;
    // The text of a listing named by `.include NAME`; throws std::invalid_argument when there is
    // none. Empty: `.include` is refused.
    std::function<std::string(const std::string& name)> include;
};

std::vector<std::uint8_t> assemble(std::string_view listing);
std::vector<std::uint8_t> assemble(std::string_view listing, const AssembleOptions& options);

}  // namespace velmar::dxbc
