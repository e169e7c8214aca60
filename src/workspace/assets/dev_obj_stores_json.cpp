// The JSON operations of the device-object stores ("mesh_points.json", "samplers.json",
// "textures.json").
#include "workspace/assets/dev_obj_stores.hpp"

#include "workspace/json/json_values.hpp"
#include "workspace/assets/mesh_json.hpp"
#include "workspace/assets/resources.hpp"
#include "workspace/assets/texture_json.hpp"

#include <stdexcept>

namespace velmar::vosk {

namespace {

// Called only where the facade is needed, so a null pointer goes unnoticed when an empty store is
// saved or the document lacks the expected key.
workspace::IResources& facade(workspace::IResources* resources) {
    if (resources == nullptr) throw std::runtime_error("No Resources");
    return *resources;
}

// The entries of an array, or the values of an object in key order.
const nlohmann::json* member(const nlohmann::json& document, const char* key) {
    // The null document that an empty store writes ends here, so loading it back adds nothing.
    if (!document.is_object()) return nullptr;
    const auto found = document.find(key);
    // Points into the document, so the result must not outlive it.
    return found == document.end() ? nullptr : &*found;
}

}  // namespace

nlohmann::json MeshStore::to_json() {
    // Starts as JSON null. The first access by key turns it into an object and the first push_back
    // turns the new member into an array, so two meshes give one "Meshes" array of two entries.
    nlohmann::json document;
    for (std::uint32_t i = 0; i < size(); ++i) {
        // Entry i is written from position i, so the array order is the store's numbering.
        document["Meshes"].push_back(workspace::MeshLoadSaver2(get(i), facade(resources_)).to_json());
    }
    return document;
}

void MeshStore::from_json(const nlohmann::json& document) {
    const auto* meshes = member(document, "Meshes");
    if (meshes == nullptr) return;
    auto& resources = facade(resources_);
    for (const auto& entry : *meshes) {
        auto mesh = resources.create_mesh(backend::Mesh::Triangles);
        workspace::MeshLoadSaver2(mesh, resources).from_json(entry);
        // Added only after it is filled: an entry that throws while being read leaves no mesh in
        // the store, but those from earlier entries stay.
        add(mesh);
    }
}

nlohmann::json SamplerStore::to_json() {
    nlohmann::json document;
    for (std::uint32_t i = 0; i < size(); ++i) {
        const auto desc = get(i)->desc();
        // Each inner list is a pair beginning with a string, so the JSON library builds one object
        // from them rather than an array of arrays.
        document["samplers"].push_back({{"mag_filter", desc.mag_filter},
                                        {"min_filter", desc.min_filter},
                                        {"mipmap_mode", desc.mipmap_mode},
                                        {"address_mode_u", desc.address_mode_u},
                                        {"address_mode_v", desc.address_mode_v},
                                        {"address_mode_w", desc.address_mode_w},
                                        {"min_lod", desc.min_lod},
                                        {"max_lod", desc.max_lod},
                                        {"lod_bias", desc.lod_bias},
                                        {"border_color", desc.border_color}});
    }
    return document;
}

void SamplerStore::from_json(const nlohmann::json& document) {
    const auto* samplers = member(document, "samplers");
    if (samplers == nullptr) return;
    auto& resources = facade(resources_);
    for (const auto& entry : *samplers) {
        backend::SamplerDesc desc;
        // A missing field makes at throw instead of keeping the default of the description, so an
        // incomplete entry ends the load with the earlier samplers already added.
        desc.mag_filter = workspace::json_u32(entry.at("mag_filter"));
        desc.min_filter = workspace::json_u32(entry.at("min_filter"));
        desc.mipmap_mode = workspace::json_u32(entry.at("mipmap_mode"));
        desc.address_mode_u = workspace::json_u32(entry.at("address_mode_u"));
        desc.address_mode_v = workspace::json_u32(entry.at("address_mode_v"));
        desc.address_mode_w = workspace::json_u32(entry.at("address_mode_w"));
        desc.min_lod = entry.at("min_lod").get<float>();
        desc.max_lod = entry.at("max_lod").get<float>();
        desc.lod_bias = entry.at("lod_bias").get<float>();
        desc.border_color = workspace::json_u32(entry.at("border_color"));
        // A null sampler, or one whose id is already stored, takes no position: ids 4, 4 and 6 end
        // up as positions 0 and 1.
        add(resources.create_sampler(desc));
    }
}

// Adds to the textures already stored, and throws "No Resources" only when the document has a
// "Textures" member.
void TextureStore::load_json(const nlohmann::json& document, const std::filesystem::path& folder) {
    const auto* textures = member(document, "Textures");
    if (textures == nullptr) return;
    auto& resources = facade(resources_);
    for (const auto& entry : *textures) {
        // A new reader for each entry, so a texture read from one entry cannot be taken for the
        // result of the next.
        workspace::TextureDeserializer reader(resources, folder);
        reader.from_json(entry);
        // An entry that yields no texture is skipped without taking a position: in an empty store,
        // if the second of three distinct textures is missing, the third gets position 1.
        if (reader.texture()) add(reader.texture());
    }
}

}  // namespace velmar::vosk
