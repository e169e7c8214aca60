/*
 * Converts one mesh between its device object and JSON, with each vertex attribute as a list of
 * small arrays under "Points". Loading first parses into local lists, checks the triangle indices
 * and fills in missing tangents, and only then changes the mesh. A document that fails to parse or
 * has a bad index thus leaves the mesh as it was.
 */
#include "workspace/assets/mesh_json.hpp"

#include "backend/resources/mesh_tangents.hpp"
#include "utils/logging/app_logger.hpp"
#include "workspace/json/json_values.hpp"

namespace velmar::workspace {

namespace {

// The element type fixes the length of an entry: for Float3, [1, 2] becomes 1, 2, 0 and [1, 2, 3,
// 4] becomes 1, 2, 3, since elements start zeroed and extra items are ignored.
template <class E>
std::vector<E> read_entries(const nlohmann::json& list) {
    std::vector<E> elements;
    for (const auto& entry : list) {
        E element{};
        std::size_t i = 0;
        for (const auto& item : entry) {
            if (i == element.size()) break;
            if constexpr (std::is_same_v<typename E::value_type, float>) element[i] = item.get<float>();
            else element[i] = json_u32(item);
            ++i;
        }
        elements.push_back(element);
    }
    return elements;
}

template <class E>
void write_entries(nlohmann::json& points, const char* key, const std::vector<E>& elements) {
    // An empty list writes no key, so absent and empty attributes look the same to the reader.
    if (elements.empty()) return;
    auto& list = points[key] = nlohmann::json::array();
    for (const auto& element : elements) {
        auto& entry = list.emplace_back(nlohmann::json::array());
        for (const auto value : element) entry.push_back(value);
    }
}

}  // namespace

nlohmann::json MeshLoadSaver2::to_json() {
    const auto mesh = resources_.mesh_data(mesh_);
    nlohmann::json points;
    std::vector<backend::Float3> values;
    backend::get_mesh_vertices(*mesh, values);
    // One buffer serves all the three-component attributes. It is cleared before each reuse so
    // that no value of one attribute can end up under the next key.
    write_entries(points, "Vertices", values);
    values.clear();
    backend::get_mesh_colors(*mesh, values);
    write_entries(points, "Colors", values);
    values.clear();
    backend::get_mesh_normals(*mesh, values);
    write_entries(points, "Normals", values);
    values.clear();
    backend::get_mesh_tangents(*mesh, values);
    write_entries(points, "Tangents", values);
    values.clear();
    backend::get_mesh_bitangents(*mesh, values);
    write_entries(points, "BiTangents", values);
    std::vector<backend::Float2> uvs;
    backend::get_mesh_tex_coords(*mesh, uvs);
    write_entries(points, "TextureCoordinates", uvs);
    std::vector<backend::Triangle> triangles;
    backend::get_mesh_indices(*mesh, triangles);
    write_entries(points, "Indices", triangles);
    // A mesh without any list gives a null "Points". from_json accepts that, but the key itself
    // has to be present. "MeshID" is written for information in the document; from_json does not
    // read it.
    return {{"MeshID", static_cast<std::uint32_t>(mesh->id())},
            {"DynamicMesh", mesh->is_dynamic() ? "ON" : "OFF"},
            {"name", mesh->mesh()->name},
            {"Points", std::move(points)}};
}

void MeshLoadSaver2::from_json(const nlohmann::json& value) {
    auto name = value.at("name").get<std::string>();
    const auto& dynamic = value.at("DynamicMesh");
    // Anything but the string "ON" makes the mesh not dynamic.
    const bool is_dynamic = dynamic.is_string() && dynamic.get_ref<const std::string&>() == "ON";

    std::vector<backend::Float3> vertices, colors, normals, tangents, bitangents;
    std::vector<backend::Float2> uvs;
    std::vector<backend::Triangle> triangles;
    const auto& points = value.at("Points");
    // Unknown keys are ignored, and the order of the keys does not matter because the lists are
    // checked only after all are read.
    if (points.is_object()) {
        for (const auto& [key, list] : points.items()) {
            if (key == "Vertices") vertices = read_entries<backend::Float3>(list);
            else if (key == "Colors") colors = read_entries<backend::Float3>(list);
            else if (key == "Normals") normals = read_entries<backend::Float3>(list);
            else if (key == "Tangents") tangents = read_entries<backend::Float3>(list);
            else if (key == "BiTangents") bitangents = read_entries<backend::Float3>(list);
            else if (key == "TextureCoordinates") uvs = read_entries<backend::Float2>(list);
            else if (key == "Indices") triangles = read_entries<backend::Triangle>(list);
        }
    }
    // The draw and tangent code index the vertex arrays with these.
    for (const auto& triangle : triangles) {
        for (const auto index : triangle) {
            // With four vertices the indices 0 to 3 pass and 4 throws; without vertices any index
            // throws.
            if (index >= vertices.size()) throw std::runtime_error("Mesh Index Out of Range");
        }
    }
    // Must follow the index check, as the builder looks up positions and uvs through the
    // triangles. Tangents given in the document are kept as they are.
    if (tangents.empty() && !vertices.empty() && !uvs.empty() && !triangles.empty()) {
        tangents = backend::TangentBuilder(vertices, uvs, triangles).compute();
        utils::app_logger()->info("Generating Mesh Tangent on Workspace Load");
    }

    const auto mesh = resources_.copy_handle(mesh_);
    mesh->mesh()->name = std::move(name);
    if (is_dynamic) mesh->set_dynamic();
    else mesh->clear_dynamic();
    // Empty lists are skipped, so an attribute missing from the document keeps whatever the mesh
    // already holds.
    if (!vertices.empty()) backend::set_mesh_vertices(*mesh, std::move(vertices));
    if (!colors.empty()) backend::set_mesh_colors(*mesh, std::move(colors));
    if (!normals.empty()) backend::set_mesh_normals(*mesh, std::move(normals));
    if (!uvs.empty()) backend::set_mesh_tex_coords(*mesh, std::move(uvs));
    if (!tangents.empty()) backend::set_mesh_tangents(*mesh, std::move(tangents));
    if (!bitangents.empty()) backend::set_mesh_bitangents(*mesh, std::move(bitangents));
    if (!triangles.empty()) backend::set_mesh_indices(*mesh, std::move(triangles));
}

}  // namespace velmar::workspace
