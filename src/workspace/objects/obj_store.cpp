/*
 * Turns the scene's object tree into the flat "objs" JSON table and back. On saving, the tree is
 * walked breadth first into a store, and each object is written with the positions its parent and
 * components have in their stores. On loading, the whole document becomes checked records before
 * any object is created, so a bad index or a wrong type throws with the scene untouched. The
 * component store has to be filled before either direction runs, because the component indices
 * point into it.
 */
#include "workspace/objects/obj_store.hpp"

#include "utils/logging/app_logger.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/json/json_table.hpp"
#include "workspace/json/json_values.hpp"

#include <deque>
#include <stdexcept>

namespace velmar::vosk {

std::unique_ptr<ObjStore> make_obj_store(workspace::IApp3DScene& scene) {
    auto store = std::make_unique<ObjStore>();
    // Taking from the front and adding children at the back gives the level order: for roots A and
    // B, where A has a child C, the indices are A=0, B=1, C=2.
    std::deque<workspace::ObjectHandle> queue;
    for (auto& root : scene.root_objects()) queue.push_back(std::move(root));
    while (!queue.empty()) {
        auto object = std::move(queue.front());
        queue.pop_front();
        store->add(object);
        for (auto& child : object->children()) queue.push_back(std::move(child));
    }
    return store;
}

nlohmann::json objs_document(ObjStore& objects, ComponentStore& components) {
    nlohmann::json records = nlohmann::json::array();
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        const auto object = objects.get(i);
        nlohmann::json record{{"name", object->name()}};
        if (const auto parent = object->parent().lock()) {
            // A parent that is gone or is not in the store leaves the key out, and the object then
            // loads back as a root.
            if (const auto index = objects.index_of(parent)) record["parent"] = *index;
        }
        for (const auto& [type, component] : object->components()) {
            if (const auto index = components.index_of({type, component})) {
                // The first push_back turns the null made by operator[] into an array, so an
                // object without indexed components has no "components" key at all; the reader
                // allows for that.
                record["components"].push_back(*index);
            } else {
                utils::app_logger()->error("Component Type {} Not Found in Store ", type.name());
            }
        }
        records.push_back(std::move(record));
    }
    return {{"objs", std::move(records)}};
}

void write_objs_table(utils::writer::IOutputStream& out, ObjStore& objects, ComponentStore& components) {
    workspace::write_json_table(out, objs_document(objects, components), "End_Objs");
}

std::vector<ObjectRecord> object_records(const nlohmann::json& document, std::size_t component_count,
                                         std::size_t first_index) {
    std::vector<ObjectRecord> records;
    if (document.is_null()) return records;
    records.reserve(document.at("objs").size());
    const auto past_end = [] { throw std::out_of_range("invalid vector subscript"); };
    for (const auto& record : document.at("objs")) {
        ObjectRecord read{record.at("name").get<std::string>(), {}, std::nullopt};
        if (record.contains("components")) {
            // The const operator[] must not be used on a missing key, hence the contains test
            // before it.
            for (const auto& entry : record["components"]) {
                if (!entry.is_number()) continue;
                const auto index = workspace::json_u32(entry);
                if (index >= component_count) past_end();
                read.components.push_back(index);
            }
        }
        if (record.contains("parent")) {
            // With first_index 10 and two records already read, this record will become object 12,
            // so parents 0 to 11 pass and 12, the object itself, throws.
            const auto index = workspace::json_u32(record["parent"]);
            // A parent comes before its children.
            if (index >= first_index + records.size()) past_end();
            read.parent = index;
        }
        records.push_back(std::move(read));
    }
    return records;
}

// Needed for records whose indices were not checked while reading, and again when the counts may
// have changed since. Here first_index + i is the record's own future index, so the parent test is
// the same as in object_records.
void check_object_records(const std::vector<ObjectRecord>& records, std::size_t component_count,
                          std::size_t first_index) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (const auto index : records[i].components) {
            if (index >= component_count) throw std::out_of_range("invalid vector subscript");
        }
        if (records[i].parent && *records[i].parent >= first_index + i) throw std::out_of_range("invalid vector subscript");
    }
}

void create_objects(const std::vector<ObjectRecord>& records, ObjStore& objects, ComponentStore& components,
                    workspace::IApp3DScene& scene) {
    auto& log = *utils::app_logger();
    objects.reserve(objects.size() + records.size());
    for (const auto& record : records) {
        const auto object = scene.create_object(record.name);
        if (log.should_log(spdlog::level::info)) log.info("Object Created {}", object->name());
        for (const auto index : record.components) {
            log.debug("Loading Component ID {}", index);
            // An empty placeholder comes back as a pack without a component; it is logged and the
            // object is still made with its other components.
            const auto pack = components.get(index);
            if (pack.component) object->add_component(pack.component);
            else log.error("Component ID {} not Found", index);
        }
        // The parent can already be fetched because its index is lower than this object's, so it
        // was stored before this pass of the loop. Unchecked records would break that.
        if (record.parent) object->set_parent(objects.get(*record.parent));
        // Adding in record order is what makes the indices in later records' "parent" fit.
        objects.add(object);
    }
}

void read_objs_table(utils::reader::IInputStream& in, ObjStore& objects, ComponentStore& components,
                     workspace::IApp3DScene& scene) {
    const auto document = workspace::read_json_table(in, "End_Objs");
    // The components must be loaded by now, as their count is the limit for the indices checked
    // here.
    create_objects(object_records(document, components.size(), objects.size()), objects, components, scene);
}

}  // namespace velmar::vosk
