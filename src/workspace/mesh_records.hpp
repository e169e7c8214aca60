#pragma once
// The mesh record of the table stream: a header line, one array block per non-empty list, an end line.
#include "backend/mesh.hpp"
#include "backend/mesh_wrapper.hpp"
#include "utils/input_stream.hpp"
#include "utils/output_stream.hpp"
#include "workspace/dev_obj_store.hpp"

#include <functional>
#include <memory>

namespace velmar::workspace {

using MeshHandle = std::shared_ptr<backend::MeshWrapper>;
// Makes an empty mesh of the given draw mode; the reader uses it so the mode read is applied.
using MeshFactory = std::function<MeshHandle(const backend::Mesh::DrawMode&)>;

// Through the installed render back end; throws std::runtime_error "No Render Backend" without one.
MeshFactory backend_mesh_factory();

// One record per mesh, in store order. Throws std::invalid_argument "Draw Mode Doesn't Match" for a
// topology other than lines or triangles.
void write_mesh_records(IDevObjStore<MeshHandle>& meshes, utils::writer::IOutputStream& out);
void write_mesh_record(const MeshHandle& mesh, std::uint32_t index, utils::writer::IOutputStream& out);

// Reads the record after its "Begin_Mesh" line. Lengths are checked against the data present, and
// every triangle index against the vertex count ("Mesh Index Out of Range").
MeshHandle read_mesh_record(utils::reader::IInputStream& in, const MeshFactory& make_mesh);

}  // namespace velmar::workspace
