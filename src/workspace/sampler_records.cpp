/*
 * Writes a store's samplers as a text header with a count, a block of fixed-size binary records
 * and an end line, and reads them back by recreating each sampler through a factory.
 */
#include "workspace/sampler_records.hpp"

#include "engine/render_backend_holder.hpp"
#include "utils/app_logger.hpp"
#include "workspace/record_fields.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace velmar::workspace {

namespace {

constexpr std::size_t record_size = 48;
// Records are raw copies of the struct, so a change in its size would break the layout; this stops
// the build instead.
static_assert(sizeof(backend::SamplerDesc) == 40);

void check(bool ok) {
    if (!ok) throw std::runtime_error("Error in Writing Data");
}

}  // namespace

SamplerFactory backend_sampler_factory() {
    // The back end is looked up at each call, so the factory may be made before one exists.
    return [](const backend::SamplerDesc& desc) {
        auto* backend = engine::render_backend();
        if (backend == nullptr) throw std::runtime_error("No Render Backend");
        return backend->create_sampler(desc);
    };
}

void write_sampler_records(IDevObjStore<SamplerHandle>& samplers, utils::writer::IOutputStream& out) {
    std::vector<std::uint8_t> block;
    for (std::uint32_t i = 0; i < samplers.size(); ++i) {
        const auto desc = samplers.get(i)->desc();
        const auto at = block.size();
        // Zero filling sets the 8 bytes after each 40-byte description: the third record starts at
        // 96, its description ends at 136 and zeros run to 144.
        block.resize(at + record_size, 0);
        std::memcpy(block.data() + at, &desc, sizeof(desc));
    }
    check(out.write(fmt::format("Begin_Samplers;count={}\n", block.size() / record_size)));
    check(out.write(gsl::as_bytes(gsl::span<const std::uint8_t>(block))));
    check(out.write(std::string_view("End_Samplers\n")));
}

void read_sampler_records(IDevObjStore<SamplerHandle>& samplers, utils::reader::IInputStream& in,
                          const SamplerFactory& make_sampler) {
    const auto line = in.read_line();
    // 14 is the length of "Begin_Samplers". Any other line returns without an error and leaves the
    // store unchanged, but that line has been consumed.
    if (line.size() < 14 || line.rfind("Begin_Samplers", 0) != 0) return;
    const auto count = find_count(parse_key_values(line), "count");
    const auto block = read_exact(in, block_size(count, record_size));
    for (std::uint64_t i = 0; i < count; ++i) {
        backend::SamplerDesc desc;
        std::memcpy(&desc, block.data() + i * record_size, sizeof(desc));
        // Added in file order, which is the index order they were written in.
        samplers.add(make_sampler(desc));
    }
    if (in.read_line() != "End_Samplers") {
        utils::app_logger()->error("Error in Reading Samplers");
        throw std::runtime_error("Error in Reading Samplers");
    }
}

}  // namespace velmar::workspace
