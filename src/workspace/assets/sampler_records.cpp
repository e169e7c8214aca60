/*
 * Writes samplers as one binary block between two text lines and reads such a block back. The
 * writer collects the descriptions in store order and pads each to a fixed size. The reader takes
 * the count line, the raw records and the end line, checks the descriptions, and only then makes
 * the samplers and hands them over in the same order.
 */
#include "workspace/assets/sampler_records.hpp"
#include "workspace/assets/record_writers.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "utils/logging/app_logger.hpp"
#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace velmar::workspace {

namespace {

// One sampler as the block stores it: its description as laid out in memory, then padding.
struct SamplerRecord {
    backend::SamplerDesc desc;
    // Zeroed, so the bytes after each description have a fixed value in the stream; the reader
    // ignores them.
    std::array<std::uint8_t, 8> padding{};
};
// Records are copied as raw memory in both directions, so a change to either size would change the
// stream format. 40 + 8 = 48 leaves no room for hidden padding.
static_assert(sizeof(backend::SamplerDesc) == 40);
static_assert(sizeof(SamplerRecord) == 48);

// The filters and address modes a sampler can be made with; a forged record is refused before any
// sampler of its block is made.
void check_sampler(const backend::SamplerDesc& desc) {
    const bool filters = desc.mag_filter <= 1 && desc.min_filter <= 1 && desc.mipmap_mode <= 1;
    const bool modes = desc.address_mode_u <= 4 && desc.address_mode_v <= 4 && desc.address_mode_w <= 4;
    if (!filters || !modes) throw std::invalid_argument("Sampler Value Out of Range");
}

}  // namespace

SamplerFactory backend_sampler_factory() {
    // The back end is looked up when a sampler is made, not when the factory is.
    return [](const backend::SamplerDesc& desc) {
        return engine::require_render_backend().create_sampler(desc);
    };
}

void write_sampler_block(const std::vector<backend::SamplerDesc>& descs, utils::writer::IOutputStream& out) {
    std::vector<SamplerRecord> records(descs.size());
    for (std::size_t i = 0; i < descs.size(); ++i) records[i].desc = descs[i];
    check_written(out.write(fmt::format("Begin_Samplers;count={}\n", descs.size())));
    check_written(out.write(gsl::as_bytes(gsl::span<const SamplerRecord>(records))));
    check_written(out.write(std::string_view("End_Samplers\n")));
}

void write_sampler_records(IDevObjStore<SamplerHandle>& samplers, utils::writer::IOutputStream& out) {
    std::vector<backend::SamplerDesc> descs;
    for (std::uint32_t i = 0; i < samplers.size(); ++i) descs.push_back(samplers.get(i)->desc());
    write_sampler_block(descs, out);
}

void read_sampler_block(utils::reader::IInputStream& in, const SamplerFactory& make_sampler,
                        const std::function<void(const SamplerHandle&)>& take) {
    const auto line = in.read_line();
    if (line.size() < 14 || line.rfind("Begin_Samplers", 0) != 0) return;
    const auto count = find_count(parse_key_values(line), "count");
    // With count=3 the block is 3 * 48 = 144 bytes. The end line must follow directly, since the
    // writer puts no line feed after the records.
    const auto block = read_exact(in, block_size(count, sizeof(SamplerRecord)));
    if (in.read_line() != "End_Samplers") {
        utils::app_logger()->error("Error in Reading Samplers");
        throw std::runtime_error("Error in Reading Samplers");
    }
    // Sized only after the block was read, so a count larger than the data present has already
    // failed.
    std::vector<backend::SamplerDesc> descs(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        SamplerRecord record;
        // Copied out because the byte buffer need not be aligned for a SamplerRecord.
        std::memcpy(&record, block.data() + i * sizeof(SamplerRecord), sizeof(SamplerRecord));
        descs[i] = record.desc;
        check_sampler(descs[i]);
    }
    for (const auto& desc : descs) take(make_sampler(desc));
}

void read_sampler_records(IDevObjStore<SamplerHandle>& samplers, utils::reader::IInputStream& in,
                          const SamplerFactory& make_sampler) {
    read_sampler_block(in, make_sampler, [&samplers](const SamplerHandle& sampler) { samplers.add(sampler); });
}

}  // namespace velmar::workspace
