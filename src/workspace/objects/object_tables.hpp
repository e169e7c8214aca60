#pragma once
// The Components and Objs tables of the table stream, and the scene and serializers they use.
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/objects/app_3d_scene.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/objects/component_serializers.hpp"
#include "workspace/objects/media_assets.hpp"
#include "workspace/objects/obj_store.hpp"
#include "workspace/json/workspace_result.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmar::workspace {

struct ComponentPack {
    IApp3DScene& scene;
    ComponentSerializerContainer registry;
};

// The two table documents of the scene's saved objects. Serializing adds the meshes, materials and
// textures the components use to the device-object stores, so this runs before those tables are
// written. A saved object with a component that has no serializer throws "invalid map<K, T> key".
struct ObjectTableDocuments {
    nlohmann::json components;
    nlohmann::json objects;
};
ObjectTableDocuments prepare_object_tables(ComponentPack& pack);
void write_object_tables(const ObjectTableDocuments& documents, utils::writer::IOutputStream& out);
// The Components and Objs tables as read and checked, nothing made yet. A table not where it
// belongs fails the read ("Table Not Found {}"), as does an Objs table that names a component or
// parent the tables do not hold.
struct ObjectTables {
    // The Components document's records when it has the plain form, built one by one when
    // applied; else the document parsed whole.
    std::optional<vosk::PlainComponentRecords> component_records;
    nlohmann::json components;
    std::vector<vosk::ObjectRecord> objects;
};
ObjectTables read_object_table_stream(utils::reader::IInputStream& in);
// Clears the scene's workspace objects, then makes the components and objects. Components that
// cannot be read are reported through `on_error` and left out. The component records are emptied
// as they are read.
void apply_object_tables(ComponentPack& pack, ObjectTables&& tables, const ErrorCallback& on_error = {});

// The two steps in one.
WorkspaceResult read_object_tables(ComponentPack& pack, utils::reader::IInputStream& in,
                                   const ErrorCallback& on_error = {});

}  // namespace velmar::workspace
