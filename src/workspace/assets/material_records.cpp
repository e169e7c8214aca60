/*
 * Converts materials to a JSON document and back, replacing texture and sampler handles with their
 * store indices. Before saving, add_material_textures puts the handles in use into the stores so
 * that the writer can find their indices. On loading, the texture and sampler stores must be
 * filled first, in the saved order, because each index is resolved as its material is made. One
 * table of texture slots drives collecting, writing and reading alike.
 */
#include "workspace/assets/material_records.hpp"

#include "workspace/json/json_table.hpp"
#include "workspace/json/record_fields.hpp"
#include "workspace/assets/record_writers.hpp"

#include <stdexcept>

namespace velmar::workspace {

namespace {

using backend::Material;

// Ties the two JSON keys of a texture slot to the getter and setter of the material, so the loops
// below need no code for a particular slot.
struct TextureSlot {
    const char* tex_key;
    const char* sampler_key;
    std::optional<Material::TextureHandle> (Material::*get)() const;
    void (Material::*set)(const Material::TextureHandle&);
};

// A row added here is collected, written and read without further changes. The keys are part of
// the stored format, so renaming one makes older documents lose that texture on reading.
const std::array<TextureSlot, 3> texture_slots{{
    {"Ambient_tex", "Ambient_sampler", &Material::get_ambient_tex, &Material::set_ambient_tex},
    {"Diffuse_tex", "Diffuse_sampler", &Material::get_diffuse_tex, &Material::set_diffuse_tex},
    {"Specular_tex", "Specular_sampler", &Material::get_specular_tex, &Material::set_specular_tex},
}};

const char* on_off(bool value) { return value ? "ON" : "OFF"; }

// Never throws: a missing key, a JSON true or the text "on" all count as off; only the exact
// string "ON" is on.
bool is_on(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() && found->get_ref<const std::string&>() == "ON";
}

// A colour needs all four channels; at() throws when one is missing.
Material::Color read_color(const nlohmann::json& value) {
    return {value.at("R").get<float>(), value.at("G").get<float>(), value.at("B").get<float>(),
            value.at("A").get<float>()};
}

template <class T>
T stored(workspace::IDevObjStore<T>& store, std::uint64_t index) {
    // Compared in 64 bits before the cast below. Index 4294967296 would otherwise be cut to 0 and
    // silently pick the first item.
    if (index >= store.size()) throw std::out_of_range("invalid vector subscript");
    return store.get(static_cast<std::uint32_t>(index));
}

// The lookups refer to the stores, so they must not be kept longer than the stores live.
MaterialIdsIn store_lookups(vosk::TextureStore& textures, workspace::IDevObjStore<vosk::SamplerHandle>& samplers) {
    return {[&textures](std::uint64_t i) { return stored<vosk::TextureHandle>(textures, i); },
            [&samplers](std::uint64_t i) { return stored(samplers, i); }};
}

}  // namespace

void add_material_textures(vosk::MaterialStore& materials, vosk::TextureStore& textures,
                           workspace::IDevObjStore<vosk::SamplerHandle>& samplers) {
    for (const auto& reference : materials.items()) {
        const auto material = reference.lock();
        if (!material) continue;
        for (const auto& slot : texture_slots) {
            const auto texture = ((*material).*slot.get)();
            // A slot can be empty in two ways, no value or a null handle, and both are tested
            // before the handle is followed.
            if (!texture || !*texture) continue;
            textures.add(*texture);
            if (auto sampler = (*texture)->get_sampler()) samplers.add(sampler);
        }
    }
}

nlohmann::json material_to_json(const Material& material, const MaterialIdsOut& ids) {
    nlohmann::json object = nlohmann::json::object();
    object["Name"] = material.name();
    object["Type"] = material.kind();
    // Properties the material does not have are left out of the entry, and material_from_json then
    // leaves them as the manager created them.
    if (const auto c = material.get_ambient()) write_color_json(object, "Ambient", *c);
    if (const auto c = material.get_diffuse()) write_color_json(object, "Diffuse", *c);
    if (const auto c = material.get_specular()) write_color_json(object, "Specular", *c);
    if (const auto s = material.get_shininess()) object["Shineness"] = *s;
    object["AlphaDiscard"] = on_off(material.get_alpha_discard());
    object["Transparency"] = on_off(material.get_transparency());
    const auto write_texture_index = write_store_index(ids.texture, object);
    const auto write_sampler_index = write_store_index(ids.sampler, object);
    for (const auto& slot : texture_slots) {
        const auto texture = (material.*slot.get)();
        if (!texture || !*texture) continue;
        write_texture_index(slot.tex_key, *texture);
        // The sampler is asked for by material and texture together, and its key appears only in
        // an entry whose slot has a texture.
        if (const auto sampler = backend::texture_sampler(material, *texture)) {
            write_sampler_index(slot.sampler_key, sampler);
        }
    }
    return object;
}

std::shared_ptr<Material> material_from_json(const nlohmann::json& entry, backend::MaterialManager& manager,
                                             const MaterialIdsIn& ids) {
    const auto name = entry.at("Name").get<std::string>();
    const auto kind = entry.at("Type").get<std::string>();
    const auto material = manager.create_material(kind, name).lock();
    // Thrown outside the try block, because there is no material to take back out of the manager
    // yet.
    if (!material) throw std::runtime_error("Material Creation Failed");
    // An entry that does not read leaves no material behind in the manager.
    try {
        if (entry.contains("Ambient")) material->set_ambient(read_color(entry["Ambient"]));
        if (entry.contains("Diffuse")) material->set_diffuse(read_color(entry["Diffuse"]));
        if (entry.contains("Specular")) material->set_specular(read_color(entry["Specular"]));
        for (const auto& slot : texture_slots) {
            if (!entry.contains(slot.tex_key)) continue;
            // The texture goes into its slot before the sampler is set, since the sampler is set
            // for that texture on this material. A sampler key without its texture key is ignored.
            const auto texture = ids.texture(entry[slot.tex_key].get<std::uint64_t>());
            ((*material).*slot.set)(texture);
            if (entry.contains(slot.sampler_key)) {
                backend::set_texture_sampler(*material, texture,
                                             ids.sampler(entry[slot.sampler_key].get<std::uint64_t>()));
            }
        }
        if (entry.contains("Shineness")) material->set_shininess(entry["Shineness"].get<float>());
        // Unlike the colours, the two switches are set even when their keys are missing, which
        // turns them off.
        material->set_alpha_discard(is_on(entry, "AlphaDiscard"));
        material->set_transparency(is_on(entry, "Transparency"));
    } catch (...) {
        manager.remove_material(material->id());
        throw;
    }
    return material;
}

nlohmann::json write_materials_document(vosk::MaterialStore& materials, vosk::TextureStore& textures,
                                        workspace::IDevObjStore<vosk::SamplerHandle>& samplers) {
    const MaterialIdsOut ids{
        [&textures](const vosk::TextureHandle& t) -> std::optional<std::uint64_t> { return textures.index_of(t); },
        [&samplers](const vosk::SamplerHandle& s) -> std::optional<std::uint64_t> { return samplers.index_of(s); }};
    // Stays null until the first push_back turns it into an object holding an array.
    nlohmann::json document;
    for (std::uint32_t i = 0; i < materials.size(); ++i) {
        const auto material = materials.get(i).lock();
        // Expired materials leave no gap: of three stored with the second gone, the entries are
        // numbers 0 and 1, so an entry's position need not equal its store index.
        if (!material) continue;
        document["materials"].push_back(material_to_json(*material, ids));
    }
    return document;
}

void write_material_records(vosk::MaterialStore& materials, vosk::TextureStore& textures,
                            workspace::IDevObjStore<vosk::SamplerHandle>& samplers, utils::writer::IOutputStream& out) {
    write_json_table(out, write_materials_document(materials, textures, samplers), "End_Materials");
}

void read_materials_document(const nlohmann::json& document, vosk::MaterialStore& materials,
                             vosk::TextureStore& textures, workspace::IDevObjStore<vosk::SamplerHandle>& samplers,
                             backend::MaterialManager& manager) {
    // Accepts the null document written for a workspace without materials and reads it as none.
    if (!document.is_object() || !document.contains("materials")) return;
    const auto ids = store_lookups(textures, samplers);
    // Entries are made one by one. If one throws, it is removed from the manager, but those before
    // it stay in both the store and the manager, so a caller wanting all or nothing has to try the
    // document elsewhere first.
    for (const auto& entry : document["materials"]) materials.add(material_from_json(entry, manager, ids));
}

nlohmann::json read_material_table_document(utils::reader::IInputStream& in) {
    const auto size = find_count(parse_key_values(in.read_line()), "Size");
    // Size counts bytes, so the JSON text may span several lines.
    const auto bytes = read_exact(in, size);
    auto document = nlohmann::json::parse(bytes.begin(), bytes.end());
    // Takes the document's own end line, so the next line read is the end of the table.
    in.read_line();
    return document;
}

void read_material_records(utils::reader::IInputStream& in, vosk::MaterialStore& materials,
                           vosk::TextureStore& textures, workspace::IDevObjStore<vosk::SamplerHandle>& samplers,
                           backend::MaterialManager& manager) {
    // The whole document is read and parsed before the first material is made, so malformed JSON
    // creates nothing.
    read_materials_document(read_material_table_document(in), materials, textures, samplers, manager);
}

}  // namespace velmar::workspace
