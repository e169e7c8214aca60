#pragma once
// The mesh record of the table stream: a header line, one array block per non-empty list, an end line.
#include "backend/core/mesh.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/assets/dev_obj_store.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// read_mesh_record in its three steps, for a reader that hands the lists over elsewhere. Each
// list is read straight from the stream into storage that is not zero-filled first, and handed
// to the mesh's GPU side as it is.
struct MeshLists {
    backend::HeldValues<backend::Float3> vertices, colors, normals, tangents, bitangents;
    backend::HeldValues<backend::Float2> tex_coords;
    backend::HeldValues<backend::Triangle> indices;
};
struct ReadMesh {
    bool has_header = false;
    bool dynamic = false;
    backend::Mesh::DrawMode mode = backend::Mesh::Triangles;
    std::string name;
    MeshLists lists;
};
// Reads and checks the record; nothing is made yet.
ReadMesh read_mesh_lists(utils::reader::IInputStream& in);
// The mesh of the record's draw mode, dynamic flag and name ("Mesh Creation Failed" when the
// factory gives none), without its lists.
MeshHandle make_record_mesh(ReadMesh& record, const MeshFactory& make_mesh);
// Gives the non-empty lists to the mesh.
void set_mesh_lists(backend::MeshWrapper& mesh, MeshLists&& lists);

}  // namespace velmar::workspace
