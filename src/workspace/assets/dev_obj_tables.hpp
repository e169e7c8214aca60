#pragma once
// The mesh, texture, sampler and material tables of the table stream, and the framing of its
// 2D-template block.
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/assets/dev_obj_stores.hpp"
#include "workspace/assets/mesh_records.hpp"
#include "workspace/assets/sampler_records.hpp"
#include "workspace/assets/texture_records.hpp"
#include "workspace/json/workspace_result.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velmar::workspace {

// How the readers make device objects; the defaults go through the installed render back end.
struct DeviceFactories {
    MeshFactory mesh = backend_mesh_factory();
    TextureFactory texture = backend_texture_factory();
    SamplerFactory sampler = backend_sampler_factory();
};

class IResources;
// Creation through the workspace's resource facade.
DeviceFactories resource_factories(IResources& resources);

// Record and stream errors are exceptions.
WorkspaceResult write_dev_obj_tables(vosk::DevObjStores& stores, utils::writer::IOutputStream& out);

// The four tables as read and checked, held apart from the open workspace's stores: the device
// objects made, the materials as their document (already made once in a material manager of
// their own, so a document that does not read fails here).
struct DevObjTables {
    std::vector<MeshHandle> meshes;
    std::vector<TextureHandle> textures;
    std::vector<SamplerHandle> samplers;
    nlohmann::json materials;
};

// A table whose header or end line is not where it belongs fails the read with
// std::runtime_error "Table Not Found {}" or "Table End Not Found {}" naming the table. `stores`
// is not changed; it gives only the resource facade.
DevObjTables read_dev_obj_table_stream(vosk::DevObjStores& stores, utils::reader::IInputStream& in,
                                       const DeviceFactories& factories = {});
// Replaces the stores' content with the tables', dropping the previous scene's materials from the
// material manager first so names read back are not renamed against them.
void apply_dev_obj_tables(vosk::DevObjStores& stores, DevObjTables tables);

// The two steps in one.
WorkspaceResult read_dev_obj_tables(vosk::DevObjStores& stores, utils::reader::IInputStream& in,
                                    const DeviceFactories& factories = {});

// Removes every material but the built-in one from the material manager (the store keeps its own).
void drop_workspace_materials(vosk::DevObjStores& stores);

void write_template_block(utils::writer::IOutputStream& out, std::string_view text);
// None, with nothing consumed, when the stream does not start with the block's header. The stored
// length must not exceed the bytes present ("Unexpected End of Data").
std::optional<std::string> read_template_block(utils::reader::IInputStream& in);

}  // namespace velmar::workspace
