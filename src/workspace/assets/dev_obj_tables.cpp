/*
 * Saves and loads the mesh, texture, sampler and material tables of a workspace as one stream in a
 * fixed order. Materials come last because their entries name textures and samplers by store
 * index. Loading has two stages: read_dev_obj_table_stream builds everything in staged stores with
 * a trial material manager, then apply_dev_obj_tables moves the result into the open workspace. A
 * read that fails therefore leaves the open stores as they were. The 2D template block is framed
 * separately and may be absent.
 */
#include "workspace/assets/dev_obj_tables.hpp"
#include "workspace/assets/record_writers.hpp"

#include "backend/passes/material_manager.hpp"
#include "utils/logging/app_logger.hpp"
#include "workspace/assets/material_records.hpp"
#include "workspace/assets/mesh_records.hpp"
#include "workspace/assets/mesh_uploader.hpp"
#include "workspace/json/record_fields.hpp"
#include "workspace/assets/resources.hpp"

#include <cstring>
#include <stdexcept>

namespace velmar::workspace {

// The lambdas keep a reference to the facade, so it must outlive the returned factories.
DeviceFactories resource_factories(IResources& resources) {
    return {[&resources](const backend::Mesh::DrawMode& mode) { return resources.create_mesh(mode); },
            [&resources](const std::string& name, const backend::TextureCreateDesc& desc) {
                return resources.create_texture(name, desc);
            },
            [&resources](const backend::SamplerDesc& desc) { return resources.create_sampler(desc); }};
}

void drop_workspace_materials(vosk::DevObjStores& stores) {
    auto* manager = stores.materials->materials();
    if (manager == nullptr) return;
    // Every material but the built-in one belongs to the scene being replaced, the ones the store
    // never held too (the editor's "Default" of a scene not saved yet): left in the manager, they
    // would rename the workspace's own as "Default_1".
    for (const auto& name : manager->material_names()) {
        if (const auto found = manager->find_material(name)) {
            // The manager hands out weak references, so a material that has already expired is
            // passed over.
            if (const auto material = found->lock()) manager->remove_material(material->id());
        }
    }
}

// The table order must match read_dev_obj_table_stream, which looks for each header in turn. The
// textures and samplers of the materials need to be in their stores by now, since the material
// entries hold only store indices.
WorkspaceResult write_dev_obj_tables(vosk::DevObjStores& stores, utils::writer::IOutputStream& out) {
    write_table(out, "Mesh_Table", [&] { write_mesh_records(*stores.meshes, out); });
    write_table(out, "Texture_Table", [&] { write_texture_records(*stores.textures, out); });
    write_table(out, "Sampler_Table", [&] { write_sampler_records(*stores.samplers, out); });
    write_table(out, "Material_Table",
                [&] { write_material_records(*stores.materials, *stores.textures, *stores.samplers, out); });
    return {true, ""};
}

DevObjTables read_dev_obj_table_stream(vosk::DevObjStores& stores, utils::reader::IInputStream& in,
                                       const DeviceFactories& factories) {
    auto& log = *utils::app_logger();
    // Stores of their own number what is read as the workspace's would; their materials go to a
    // manager of their own, which is dropped with them.
    backend::MaterialManager trial_manager;
    // Declared after trial_manager, whose address it is given, so the staged stores are destroyed
    // first.
    auto staged = vosk::make_dev_obj_stores(stores.textures->resources(), &trial_manager);

    expect_table_header(in, "Mesh_Table");
    {
        MeshUploader uploader;
        try {
            for (;;) {
                const auto next = in.read_line();
                // The number after Begin_Mesh is not read: a mesh gets its place from its order in
                // the stream. Any other line has to be the end of the table.
                if (next.size() < 10 || next.rfind("Begin_Mesh", 0) != 0) {
                    expect_table_end(next, "Mesh_Table");
                    break;
                }
                auto record = read_mesh_lists(in);
                auto mesh = make_record_mesh(record, factories.mesh);
                // The store takes its handle before the next line moves this one away. The mesh
                // has no lists yet; they go to the uploader, so finish() must run before the
                // meshes are used.
                staged.meshes->add(mesh);
                uploader.add(std::move(mesh), std::move(record.lists));
            }
        } catch (...) {
            // A mesh read before this point may have failed first: its error is the one to give.
            uploader.finish();
            throw;
        }
        uploader.finish();
    }
    log.info("Mesh Read");

    expect_table_header(in, "Texture_Table");
    // The texture reader hands back the line that stopped it, so that line is checked here. The
    // sampler reader leaves its end line in the stream, so it is read separately.
    expect_table_end(read_texture_records(*staged.textures, in, factories.texture), "Texture_Table");
    log.info("Texture Read");

    expect_table_header(in, "Sampler_Table");
    read_sampler_records(*staged.samplers, in, factories.sampler);
    expect_table_end(in.read_line(), "Sampler_Table");
    log.info("Sampler Read");

    expect_table_header(in, "Material_Table");
    DevObjTables tables{staged.meshes->items(), staged.textures->items(), staged.samplers->items(),
                        read_material_table_document(in)};
    // A trial run against the staged stores: with three textures read, an entry naming texture 3
    // throws here, before the open workspace is touched.
    read_materials_document(tables.materials, *staged.materials, *staged.textures, *staged.samplers, trial_manager);
    expect_table_end(in.read_line(), "Material_Table");
    log.info("Material Read");
    return tables;
}

void apply_dev_obj_tables(vosk::DevObjStores& stores, DevObjTables tables) {
    auto* manager = stores.materials->materials();
    // Checked before anything is dropped, so a missing manager leaves the workspace as it was.
    if (manager == nullptr) throw std::runtime_error("No Material Manager");
    drop_workspace_materials(stores);
    stores.clear_all();
    // Adding in the order read keeps the indices the material document refers to, so textures and
    // samplers must be in place before the materials are made.
    for (const auto& mesh : tables.meshes) stores.meshes->add(mesh);
    for (const auto& texture : tables.textures) stores.textures->add(texture);
    for (const auto& sampler : tables.samplers) stores.samplers->add(sampler);
    read_materials_document(tables.materials, *stores.materials, *stores.textures, *stores.samplers, *manager);
}

WorkspaceResult read_dev_obj_tables(vosk::DevObjStores& stores, utils::reader::IInputStream& in,
                                    const DeviceFactories& factories) {
    // The read is an argument and so finishes first; if it throws, apply_dev_obj_tables is never
    // entered.
    apply_dev_obj_tables(stores, read_dev_obj_table_stream(stores, in, factories));
    return {true, ""};
}

void write_template_block(utils::writer::IOutputStream& out, std::string_view text) {
    write_table(out, "2D_Template_Table", [&] {
        // The length goes out as eight raw bytes in the machine's own byte order, so the text may
        // contain line breaks or even the table's own end line.
        const std::uint64_t size = text.size();
        check_written(out.write(gsl::as_bytes(gsl::span<const std::uint64_t>(&size, 1))));
        check_written(out.write(text));
        utils::app_logger()->info("2D_Templates Save");
    });
}

std::optional<std::string> read_template_block(utils::reader::IInputStream& in) {
    // Only peeks, so a stream without this block can still be read from the same position.
    if (in.peek_line() != table_header("2D_Template_Table")) return std::nullopt;
    in.read_line();
    std::uint64_t size = 0;
    const auto length = read_exact(in, sizeof(size));
    std::memcpy(&size, length.data(), sizeof(size));
    const auto bytes = read_exact(in, size);
    in.read_line();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace velmar::workspace
