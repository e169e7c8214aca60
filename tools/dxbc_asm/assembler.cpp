/*
 * Turns a shader listing into the bytes of a DXBC container. The listing is parsed once into a
 * Program, the chunk writers turn that model into payloads, and write_container joins them in the
 * order they were pushed.
 */
#include "dxbc_asm/assembler.hpp"

#include "chunk_writers.hpp"
#include "dxbc_asm/container.hpp"
#include "program_model.hpp"

namespace velmar::dxbc {

AssemblyError::AssemblyError(std::size_t line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

AssemblyError::AssemblyError(const std::string& message) : std::runtime_error(message) {}

std::vector<std::uint8_t> assemble(std::string_view listing) { return assemble(listing, AssembleOptions{}); }

std::vector<std::uint8_t> assemble(std::string_view listing, const AssembleOptions& options) {
    const Program p = parse_listing(listing, options.include);
    std::vector<Chunk> chunks;
    chunks.push_back({"RDEF", write_rdef(p)});
    chunks.push_back({"ISGN", write_signature(p.inputs)});
    chunks.push_back({"OSGN", write_signature(p.outputs)});
    // The chunk code follows the shader model: SHEX for model 5, SHDR otherwise.
    chunks.push_back({p.profile.sm5() ? "SHEX" : "SHDR", write_shader_code(p)});
    chunks.push_back({"STAT", write_stat(p)});
    // Without separate source text, the listing itself goes into the debug chunk.
    const std::string source = options.source_text.empty() ? std::string(listing) : options.source_text;
    chunks.push_back({"SPDB", write_debug(p, options.debug_name, source)});
    return write_container(chunks);
}

}  // namespace velmar::dxbc
