#pragma once
// The objects of a workspace being saved or loaded, numbered breadth first from the roots; their
// table in the table stream.
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/objects/app_3d_scene.hpp"
#include "workspace/assets/dev_obj_store.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar::vosk {

class ComponentStore;

class ObjStore final : public workspace::UniqueIndexStore<workspace::ObjectHandle> {
public:
    std::uint64_t key_of(const workspace::ObjectHandle& object) const override {
        return reinterpret_cast<std::uintptr_t>(object.get());
    }
    bool keys_fixed() const override { return true; }
};

// The scene's saved objects: the roots first, then their children level by level, so a parent's
// index is below its children's.
std::unique_ptr<ObjStore> make_obj_store(workspace::IApp3DScene& scene);

// {"objs": [{"name", "parent", "components"}, ...]}, an empty array when empty.
nlohmann::json objs_document(ObjStore& objects, ComponentStore& components);
// "Size=n", n bytes of compact JSON (the document above), "End_Objs".
void write_objs_table(utils::writer::IOutputStream& out, ObjStore& objects, ComponentStore& components);
// One object of the Objs document, its indices checked.
struct ObjectRecord {
    std::string name;
    std::vector<std::uint32_t> components;
    std::optional<std::uint32_t> parent;
};
// The records of the document (none for null), checked before any object is made: a component
// index not below `component_count`, or a parent index not below the record's own (after the
// `first_index` objects already stored) throws std::out_of_range "invalid vector subscript"; wrong
// types and missing keys the JSON library's errors.
std::vector<ObjectRecord> object_records(const nlohmann::json& document, std::size_t component_count,
                                         std::size_t first_index = 0);
// The records of a document of the plain form {"objs": [{"name", "parent", "components"}, ...]}
// with whole unsigned indices and no other keys, read from its text without building the document
// and not checked against any count; none for any other form, to be read by object_records. A
// text that is not JSON throws the JSON library's parse error.
std::optional<std::vector<ObjectRecord>> plain_object_records(std::span<const std::uint8_t> text);
// The same index checks over records already read.
void check_object_records(const std::vector<ObjectRecord>& records, std::size_t component_count,
                          std::size_t first_index);
// Creates the objects in the scene and adds them to `objects`.
void create_objects(const std::vector<ObjectRecord>& records, ObjStore& objects, ComponentStore& components,
                    workspace::IApp3DScene& scene);

// Both steps over the table read from `in`.
void read_objs_table(utils::reader::IInputStream& in, ObjStore& objects, ComponentStore& components,
                     workspace::IApp3DScene& scene);

}  // namespace velmar::vosk
