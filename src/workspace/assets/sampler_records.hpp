#pragma once
// The sampler table body of the table stream: a count line, 48-byte records, an end line.
#include "backend/core/sampler_desc.hpp"
#include "backend/core/texture_handles.hpp"
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/assets/dev_obj_store.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace velmar::workspace {

using SamplerHandle = std::shared_ptr<backend::ISamplerWrap>;
using SamplerFactory = std::function<SamplerHandle(const backend::SamplerDesc&)>;

// Through the installed render back end; throws std::runtime_error "No Render Backend" without one.
SamplerFactory backend_sampler_factory();

void write_sampler_records(IDevObjStore<SamplerHandle>& samplers, utils::writer::IOutputStream& out);
// The block itself: the count line, one 48-byte record per description, the end line.
void write_sampler_block(const std::vector<backend::SamplerDesc>& descs, utils::writer::IOutputStream& out);

// A first line other than "Begin_Samplers..." is consumed and nothing is read. The records must be
// present in full ("Unexpected End of Data") and followed by "End_Samplers"
// ("Error in Reading Samplers", logged).
void read_sampler_records(IDevObjStore<SamplerHandle>& samplers, utils::reader::IInputStream& in,
                          const SamplerFactory& make_sampler);
// Calls `take` with each sampler made, in record order.
void read_sampler_block(utils::reader::IInputStream& in, const SamplerFactory& make_sampler,
                        const std::function<void(const SamplerHandle&)>& take);

}  // namespace velmar::workspace
