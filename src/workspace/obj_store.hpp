#pragma once
// The objects of a workspace being saved or loaded, numbered breadth first from the roots; their
// table in the table stream.
#include "utils/input_stream.hpp"
#include "utils/output_stream.hpp"
#include "workspace/app_3d_scene.hpp"
#include "workspace/dev_obj_store.hpp"

#include <nlohmann/json.hpp>

#include <memory>

namespace velmar::vosk {

class ComponentStore;

class ObjStore final : public workspace::UniqueIndexStore<workspace::ObjectHandle> {
public:
    std::uint64_t key_of(const workspace::ObjectHandle& object) const override {
        return reinterpret_cast<std::uintptr_t>(object.get());
    }
};

// The scene's saved objects: the roots first, then their children level by level, so a parent's
// index is below its children's.
std::unique_ptr<ObjStore> make_obj_store(workspace::IApp3DScene& scene);

// {"objs": [{"name", "parent", "components"}, ...]}, an empty array when empty.
nlohmann::json objs_document(ObjStore& objects, ComponentStore& components);
// "Size=n", n bytes of compact JSON (the document above), "End_Objs".
void write_objs_table(utils::writer::IOutputStream& out, ObjStore& objects, ComponentStore& components);
// Creates the objects in the scene and adds them to `objects`. A component or parent index past
// the end throws std::out_of_range "invalid vector subscript"; a parent must come earlier.
void read_objs_table(utils::reader::IInputStream& in, ObjStore& objects, ComponentStore& components,
                     workspace::IApp3DScene& scene);

}  // namespace velmar::vosk
