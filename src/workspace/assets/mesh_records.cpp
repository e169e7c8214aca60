/*
 * Writes and reads mesh records that mix text lines with raw binary arrays. A record has a
 * Begin_Mesh line, a header line, one block for each list the mesh has, and End_Mesh. Reading is
 * split into steps: read_mesh_lists only takes data from the stream and checks it,
 * make_record_mesh creates the device object, and set_mesh_lists fills it. read_mesh_record runs
 * all three, while a caller that uploads in its own way can use the first two and pass the lists
 * on.
 */
#include "workspace/assets/mesh_records.hpp"
#include "workspace/assets/record_writers.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace velmar::workspace {

namespace {

using backend::Mesh;

std::string_view draw_mode_name(const Mesh::DrawMode& mode) {
    // Patch has to be ruled out first, because std::get below throws when the variant holds it.
    if (std::holds_alternative<Mesh::Patch>(mode)) return "patch";
    switch (std::get<Mesh::draw_mode_std>(mode)) {
        // These words are the stored format and must match the ones draw_mode_of compares with,
        // including the singular "line".
        case Mesh::Triangles: return "triangles";
        case Mesh::Lines: return "line";
    }
    throw std::invalid_argument("Draw Mode Doesn't Match");
}

// Values no writer produces keep the default triangles.
Mesh::DrawMode draw_mode_of(std::string_view name) {
    if (name == "line") return Mesh::Lines;
    if (name == "patch") return Mesh::Patch{};
    return Mesh::Triangles;
}

// A list the mesh lacks is left out of the record.
template <class E>
void write_listed(utils::writer::IOutputStream& out, std::string_view name, const std::vector<E>& values) {
    if (values.empty()) return;
    // Chosen by size, not type: any element of three four-byte values is 12 bytes and takes this
    // path, while the two floats of a uv go through write_array.
    if constexpr (sizeof(E) == 12) {
        write_vec3_array(out, name, values);
    } else {
        write_array(out, name, values);
    }
}

// The element size each array is written with; arrays of other names are read and dropped.
std::optional<std::uint64_t> element_size_of(std::string_view name) {
    if (name == "TexCoords") return sizeof(backend::Float2);
    for (const auto* known : {"Vertices", "Colors", "Normals", "Tangents", "BiTangents"}) {
        if (name == known) return sizeof(backend::Float3);
    }
    if (name == "Indices") return sizeof(backend::Triangle);
    return std::nullopt;
}

// Sizes are checked before: the block is read straight into the list.
template <class E>
void read_list(utils::reader::IInputStream& in, backend::HeldValues<E>& list, std::uint64_t count) {
    list.values = read_elements_for_overwrite<E>(in, count);
    // The count is kept beside the values because the index check in read_mesh_lists reads it from
    // here.
    list.count = count;
}

void read_block(utils::reader::IInputStream& in, MeshLists& lists, std::string_view name, std::uint64_t count,
                std::uint64_t element_size) {
    const auto bytes = block_size(count, element_size);
    // An empty block leaves its list unset, so set_mesh_lists later treats it like an array that
    // was not in the record.
    if (count == 0) {
        read_exact(in, bytes);
        return;
    }
    if (name == "Vertices") read_list(in, lists.vertices, count);
    else if (name == "Colors") read_list(in, lists.colors, count);
    else if (name == "Normals") read_list(in, lists.normals, count);
    else if (name == "TexCoords") read_list(in, lists.tex_coords, count);
    else if (name == "Tangents") read_list(in, lists.tangents, count);
    else if (name == "BiTangents") read_list(in, lists.bitangents, count);
    else if (name == "Indices") read_list(in, lists.indices, count);
    else read_exact(in, bytes);
}

// One array of a mesh record as its "Data" line gives it; the elements go straight into the lists.
struct PointsBlock {
    // Chooses the list the data goes to; with a name not known here, the data is read and dropped.
    std::string name;
    std::uint64_t count = 0;
    // Bytes per element as the line states them. For a known name it must match the type in
    // memory; for an unknown one it only tells how much to skip.
    std::uint64_t element_size = 0;
};

// Reads the next array of a record into `lists`; none once the record has no further array, whose
// line (normally "End_Mesh") is consumed.
std::optional<PointsBlock> read_mesh_array(utils::reader::IInputStream& in, MeshLists& lists) {
    const auto line = in.read_line();
    // The line that ends the loop is consumed, so the stream then stands at whatever follows the
    // record.
    if (line.rfind("Data", 0) != 0) {
        // A record cut off by the end of the file is not a complete mesh.
        if (in.eof() && line != "End_Mesh") throw std::runtime_error("Unexpected End of Data");
        return std::nullopt;
    }
    const auto fields = parse_key_values(line);
    PointsBlock block{find_value(fields, "Data"), find_count(fields, "Count"), find_count(fields, "Element_Size")};
    // The marker is read as six bytes and not as a line, because the binary data starts right
    // after the bracket and may contain line-break bytes.
    const auto begin = read_exact(in, 6);
    // A block without data would have to invent its elements: only an empty one is accepted.
    if (std::memcmp(begin.data(), "Begin(", 6) != 0) {
        if (block.count != 0) throw std::runtime_error("Error in Reading Points ");
        return block;
    }
    // Needed mainly for names without a known size, where the comparison below does not apply:
    // elements of zero bytes would pass as a block with no data.
    if (block.count != 0 && block.element_size == 0) throw std::runtime_error("Error in Reading Points ");
    // A size the array does not have would zero-fill or cut its elements.
    if (const auto expected = element_size_of(block.name);
        expected && block.count != 0 && block.element_size != *expected) {
        // For example, "Vertices" with Element_Size=16 is refused, since a Float3 takes 12 bytes.
        throw std::invalid_argument(fmt::format("Element_Size {} Not Valid for {}", block.element_size, block.name));
    }
    read_block(in, lists, block.name, block.count, block.element_size);
    // The data must end exactly at the closing marker, which catches a Count that does not fit the
    // bytes written.
    if (in.read_line() != ")End") throw std::runtime_error("Error in Reading Points ");
    return block;
}

}  // namespace

MeshFactory backend_mesh_factory() {
    // The back end is looked up when a mesh is made, not when the factory is, so the factory may
    // be created before a back end is installed.
    return [](const Mesh::DrawMode& mode) { return engine::require_render_backend().create_mesh(mode); };
}

void write_mesh_record(const MeshHandle& mesh, std::uint32_t index, utils::writer::IOutputStream& out) {
    // Resolved before the first write, so a draw mode without a name throws while the stream is
    // still untouched.
    const auto mode = draw_mode_name(mesh->draw_mode());
    check_written(out.write(fmt::format("Begin_Mesh {}\n", index)));
    // The header is a single line of key=value pairs closed by semicolons, hence the mesh name
    // goes through line_safe_name.
    check_written(out.write(fmt::format("Dynamic_Mesh={};Draw_Mode={};Name={};\n", mesh->is_dynamic() ? 1 : 0, mode,
                                line_safe_name(mesh->mesh()->name))));
    {
        // Each group of lists has its own scope, so its buffer is released before the next one is
        // filled.
        std::vector<backend::Float3> values;
        backend::get_mesh_vertices(*mesh, values);
        write_listed(out, "Vertices", values);
        values.clear();
        backend::get_mesh_colors(*mesh, values);
        write_listed(out, "Colors", values);
        values.clear();
        backend::get_mesh_normals(*mesh, values);
        write_listed(out, "Normals", values);
    }
    {
        std::vector<backend::Float2> values;
        backend::get_mesh_tex_coords(*mesh, values);
        write_listed(out, "TexCoords", values);
    }
    {
        std::vector<backend::Float3> values;
        backend::get_mesh_tangents(*mesh, values);
        write_listed(out, "Tangents", values);
        values.clear();
        backend::get_mesh_bitangents(*mesh, values);
        write_listed(out, "BiTangents", values);
    }
    {
        std::vector<backend::Triangle> values;
        backend::get_mesh_indices(*mesh, values);
        write_listed(out, "Indices", values);
    }
    check_written(out.write(std::string_view("End_Mesh\n")));
}

void write_mesh_records(IDevObjStore<MeshHandle>& meshes, utils::writer::IOutputStream& out) {
    // The number on the Begin_Mesh line is the position of the mesh in the store.
    for (std::uint32_t i = 0; i < meshes.size(); ++i) write_mesh_record(meshes.get(i), i, out);
}

// Expects the Begin_Mesh line to be consumed already and starts at the header line. It makes no
// device object, so a damaged record fails before anything is created.
ReadMesh read_mesh_lists(utils::reader::IInputStream& in) {
    ReadMesh record;
    const auto header = parse_key_values(in.read_line());
    // Dynamic_Mesh decides whether the line counts as a header. Without it the record keeps its
    // default mode, and make_record_mesh leaves the name and dynamic state of the new mesh alone.
    record.has_header = has_key(header, "Dynamic_Mesh");
    if (record.has_header) {
        record.dynamic = parse_int(find_value(header, "Dynamic_Mesh")) != 0;
        record.mode = draw_mode_of(find_value(header, "Draw_Mode"));
        record.name = find_value(header, "Name");
    }

    MeshLists& lists = record.lists;
    // All the work is in the condition: each call reads one array until the record ends. If a name
    // with data occurs twice, the later array replaces the earlier one.
    while (read_mesh_array(in, lists)) {
    }

    // Checked only after the loop, so Indices may come before Vertices. Four vertices allow the
    // indices 0 to 3; a record with triangles but no vertices is refused.
    const auto vertex_count = lists.vertices.count;
    for (const auto& triangle : lists.indices.span()) {
        for (const auto index : triangle) {
            if (index >= vertex_count) throw std::runtime_error("Mesh Index Out of Range");
        }
    }
    return record;
}

// Uses the mode and header values and moves the name out of the record, but leaves the lists for
// the caller to hand on.
MeshHandle make_record_mesh(ReadMesh& record, const MeshFactory& make_mesh) {
    auto mesh = make_mesh(record.mode);
    if (!mesh) throw std::runtime_error("Mesh Creation Failed");
    if (record.has_header) {
        if (record.dynamic) mesh->set_dynamic();
        else mesh->clear_dynamic();
        mesh->mesh()->name = std::move(record.name);
    }
    return mesh;
}

// Takes over the lists' buffers, so the caller must not use them afterwards. Empty lists are
// skipped and leave that attribute of the mesh unchanged.
void set_mesh_lists(backend::MeshWrapper& mesh, MeshLists&& lists) {
    using namespace backend;
    if (!lists.vertices.empty()) set_mesh_values(mesh, Vertices, std::move(lists.vertices));
    if (!lists.colors.empty()) set_mesh_values(mesh, Colors, std::move(lists.colors));
    if (!lists.normals.empty()) set_mesh_values(mesh, Normals, std::move(lists.normals));
    if (!lists.tex_coords.empty()) set_mesh_values(mesh, TexCoords, std::move(lists.tex_coords));
    if (!lists.tangents.empty()) set_mesh_values(mesh, Tangents, std::move(lists.tangents));
    if (!lists.bitangents.empty()) set_mesh_values(mesh, BiTangents, std::move(lists.bitangents));
    if (!lists.indices.empty()) set_mesh_index_values(mesh, std::move(lists.indices));
}

MeshHandle read_mesh_record(utils::reader::IInputStream& in, const MeshFactory& make_mesh) {
    auto record = read_mesh_lists(in);
    auto mesh = make_record_mesh(record, make_mesh);
    // Done last, as the mesh must exist before it can take the lists, and they were checked while
    // being read.
    set_mesh_lists(*mesh, std::move(record.lists));
    return mesh;
}

}  // namespace velmar::workspace
