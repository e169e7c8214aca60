#pragma once
// The materials document (names, kinds, colours, switches and texture/sampler indices) and the
// material table body of the table stream that carries it behind a size line.
#include "backend/passes/material_manager.hpp"
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/assets/dev_obj_stores.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velmar::workspace {

// How one material's entry names its textures and samplers: writing asks for an id (none leaves the
// key out), reading for the handle of an id (throwing for an id it does not hold).
struct MaterialIdsOut {
    std::function<std::optional<std::uint64_t>(const vosk::TextureHandle&)> texture;
    std::function<std::optional<std::uint64_t>(const vosk::SamplerHandle&)> sampler;
};
struct MaterialIdsIn {
    std::function<vosk::TextureHandle(std::uint64_t)> texture;
    std::function<vosk::SamplerHandle(std::uint64_t)> sampler;
};

nlohmann::json material_to_json(const backend::Material& material, const MaterialIdsOut& ids);
// Creates the material through the manager (which may rename it) and sets what the entry holds.
// Missing keys and wrong types raise the JSON library's errors.
std::shared_ptr<backend::Material> material_from_json(const nlohmann::json& entry, backend::MaterialManager& manager,
                                                      const MaterialIdsIn& ids);

// Adds the textures of the stored materials, and their samplers, to those stores, so the materials
// written next find their indices.
void add_material_textures(vosk::MaterialStore& materials, vosk::TextureStore& textures,
                           workspace::IDevObjStore<vosk::SamplerHandle>& samplers);

// Null when no stored material lives.
nlohmann::json write_materials_document(vosk::MaterialStore& materials, vosk::TextureStore& textures,
                                        workspace::IDevObjStore<vosk::SamplerHandle>& samplers);
void write_material_records(vosk::MaterialStore& materials, vosk::TextureStore& textures,
                            workspace::IDevObjStore<vosk::SamplerHandle>& samplers, utils::writer::IOutputStream& out);

// Creates each material through the manager and adds it to the material store. Missing keys and
// wrong types raise the JSON library's errors; store indices past the end "invalid vector subscript".
void read_materials_document(const nlohmann::json& document, vosk::MaterialStore& materials,
                             vosk::TextureStore& textures, workspace::IDevObjStore<vosk::SamplerHandle>& samplers,
                             backend::MaterialManager& manager);
// "Size=", the document and its end line, nothing made yet. "Size=" must not exceed the bytes
// present ("Unexpected End of Data").
nlohmann::json read_material_table_document(utils::reader::IInputStream& in);
// The same, then the materials of the document made as read_materials_document makes them.
void read_material_records(utils::reader::IInputStream& in, vosk::MaterialStore& materials,
                           vosk::TextureStore& textures, workspace::IDevObjStore<vosk::SamplerHandle>& samplers,
                           backend::MaterialManager& manager);

}  // namespace velmar::workspace
