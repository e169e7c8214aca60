#pragma once
// The Mesh, Texture and Sampler tables of the sub-group stream: the record bodies are the
// workspace table stream's, with the sub-group's own rules where the two differ.
#include "model_io/sub_groups/sub_group_stream.hpp"

#include <memory>

namespace velmar::engine::sub_group {

void write_mesh_table(MeshStore& meshes, utils::writer::IOutputStream& out);
void write_texture_table(TextureStore& textures, utils::writer::IOutputStream& out);
void write_sampler_table(SamplerStore& samplers, utils::writer::IOutputStream& out);

// One mesh after its "Begin_Mesh" line; the draw mode read is not applied (triangles).
std::shared_ptr<backend::MeshWrapper> read_mesh(utils::reader::IInputStream& in);
// Texture records while lines begin "Begin_Texture"; consumes the first line that does not.
void read_texture_table(utils::reader::IInputStream& in, TextureStore& textures);
// Border colours read back as 3, the default sampler's.
void read_sampler_table(utils::reader::IInputStream& in, SamplerStore& samplers);

}  // namespace velmar::engine::sub_group
