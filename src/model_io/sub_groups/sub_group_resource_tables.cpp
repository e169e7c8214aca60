/*
 * Moves meshes, textures and samplers between their stores and the stream, leaving the record
 * layout to the workspace functions. Writers go through a store in id order; the texture and
 * sampler readers add each restored item to its store in the order read, while a mesh is returned
 * to the caller to store. Reading creates the items through the render backend, which must be
 * installed by then.
 */
#include "model_io/sub_groups/sub_group_resource_tables.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "workspace/assets/mesh_records.hpp"
#include "workspace/assets/sampler_records.hpp"
#include "workspace/assets/texture_records.hpp"

namespace velmar::engine::sub_group {

namespace {

// Shared by the texture writer and reader, so that both sides apply the same rules to a record.
constexpr workspace::TextureRecordRules texture_rules{0, false};

}  // namespace

void write_mesh_table(MeshStore& meshes, utils::writer::IOutputStream& out) {
    for (std::size_t i = 0; i < meshes.count(); ++i) {
        // The store position goes into the record as the mesh's number, as it does for textures
        // below.
        workspace::write_mesh_record(meshes.at(static_cast<std::int64_t>(i)), static_cast<std::uint32_t>(i), out);
    }
}

void write_texture_table(TextureStore& textures, utils::writer::IOutputStream& out) {
    for (std::size_t i = 0; i < textures.count(); ++i) {
        workspace::write_texture_record(textures.at(static_cast<std::int64_t>(i)), static_cast<std::uint32_t>(i), out,
                                        texture_rules);
    }
}

void write_sampler_table(SamplerStore& samplers, utils::writer::IOutputStream& out) {
    // Samplers are gathered first because they are written as one block from a complete list,
    // unlike the record-by-record tables above.
    std::vector<backend::SamplerDesc> descs;
    descs.reserve(samplers.count());
    for (std::size_t i = 0; i < samplers.count(); ++i)
        descs.push_back(samplers.at(static_cast<std::int64_t>(i))->desc());
    workspace::write_sampler_block(descs, out);
}

std::shared_ptr<backend::MeshWrapper> read_mesh(utils::reader::IInputStream& in) {
    return workspace::read_mesh_record(
        in, [](const backend::Mesh::DrawMode&) { return require_render_backend().create_mesh(); });
}

void read_texture_table(utils::reader::IInputStream& in, TextureStore& textures) {
    const auto make = [](const std::string& name, const backend::TextureDesc& desc) -> workspace::TextureHandle {
        // Fetched per texture, so a table without textures does not ask for a backend.
        auto& backend = require_render_backend();
        // The target in the record picks the kind: cube maps get a cube texture, and any other
        // target a 2D one.
        if (desc.target == backend::texture::target_type::cube_map) return backend.create_cube_texture({name, desc.meta});
        return backend.create_texture_2d({name, desc.meta});
    };
    workspace::read_texture_blocks(in, make, texture_rules,
                                   [&textures](const auto& texture) { textures.add(texture); });
}

void read_sampler_table(utils::reader::IInputStream& in, SamplerStore& samplers) {
    const auto make = [](backend::SamplerDesc desc) {
        // Overwritten before creation, so whatever border colour the stream held has no effect on
        // the sampler.
        desc.border_color = backend::SamplerDesc{}.border_color;
        return require_render_backend().create_sampler(desc);
    };
    workspace::read_sampler_block(in, make, [&samplers](const auto& sampler) { samplers.add(sampler); });
}

}  // namespace velmar::engine::sub_group
