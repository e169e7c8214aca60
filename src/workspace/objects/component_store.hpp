#pragma once
// The components of a workspace being saved or loaded, numbered by position; their table in the
// table stream and their JSON form ("components.json").
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/objects/component_serializers.hpp"
#include "workspace/assets/dev_obj_store.hpp"
#include "workspace/json/json_events.hpp"
#include "workspace/json/json_serialize.hpp"
#include "workspace/objects/media_assets.hpp"

#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace velmar::vosk {

class ObjStore;

// The records of a plain Components document, checked and kept as their parse events.
struct PlainComponentRecords {
    workspace::JsonEvents events;
    std::size_t count = 0;
};

class ComponentStore final : public ICompStore,
                             public workspace::IJsonSerialize,
                             public workspace::IJsonDeserialize,
                             public workspace::UniqueIndexStore<CompStorePack> {
public:
    // Records that cannot be read are reported through `on_error` (may be empty) and the log.
    explicit ComponentStore(workspace::ComponentSerializerContainer& registry, workspace::ErrorCallback on_error = {});

    // A type without a serializer throws std::out_of_range "invalid map<K, T> key". A pack without
    // a component keeps its position as an empty placeholder.
    void add(const CompStorePack& pack) override;
    std::optional<std::uint32_t> index_of(const CompStorePack& pack) override {
        return UniqueIndexStore::index_of(pack);
    }
    CompStorePack get(std::uint32_t index) override { return UniqueIndexStore::get(index); }
    std::uint64_t key_of(const CompStorePack& pack) const override {
        return reinterpret_cast<std::uintptr_t>(pack.component.get());
    }
    bool keys_fixed() const override { return true; }

    // {"Components": [{"data": ..., "key": serializer name}, ...]}, an empty array when empty.
    nlohmann::json to_json() override;
    // Null reads as no component; anything else but an object holding "Components" throws
    // std::runtime_error "No Components in Val".
    void from_json(const nlohmann::json& document) override;

    // Fills the store from a table document; a record that cannot be read takes its position as
    // an empty placeholder, so later records keep their indices.
    void read_document(const nlohmann::json& document);
    // The same, emptying the document's records as they are read.
    void read_document(nlohmann::json&& document);
    // The same for the records of a plain Components document, built one at a time, so the whole
    // document is never held.
    void read_records(const PlainComponentRecords& records);

private:
    void read_record(const nlohmann::json& record, const std::vector<workspace::IComponentSerializer*>& serializers);
    void placeholder() { append({std::type_index(typeid(void)), nullptr}); }

    workspace::ComponentSerializerContainer& registry_;
    workspace::ErrorCallback on_error_;
};

// The records of a document of the form {"Components": [records]}, the text checked as JSON on the
// way (the JSON library's parse error); none for any other form.
std::optional<PlainComponentRecords> plain_component_records(std::span<const std::uint8_t> text);

// The components of the stored objects, in object order and each object's component order.
std::unique_ptr<ComponentStore> make_component_store(workspace::ComponentSerializerContainer& registry, ObjStore& objects,
                                                     workspace::ErrorCallback on_error = {});

// "Size=n", n bytes of compact JSON, "End_Components".
void write_components_table(utils::writer::IOutputStream& out, ComponentStore& store);
// "Size=" must not exceed the bytes present ("Unexpected End of Data").
void read_components_table(utils::reader::IInputStream& in, ComponentStore& store);

// Null, after the info line "Path doesn't exist {}", for a missing file; text after the first
// value is ignored.
nlohmann::json read_json_file(const std::filesystem::path& path);

}  // namespace velmar::vosk
