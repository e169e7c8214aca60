#include "workspace/obj_store.hpp"

#include "utils/app_logger.hpp"
#include "workspace/component_store.hpp"
#include "workspace/json_table.hpp"
#include "workspace/json_values.hpp"

#include <deque>
#include <stdexcept>

namespace velmar::vosk {

std::unique_ptr<ObjStore> make_obj_store(workspace::IApp3DScene& scene) {
    auto store = std::make_unique<ObjStore>();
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
            if (const auto index = objects.index_of(parent)) record["parent"] = *index;
        }
        for (const auto& [type, component] : object->components()) {
            if (const auto index = components.index_of({type, component})) {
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

void read_objs_table(utils::reader::IInputStream& in, ObjStore& objects, ComponentStore& components,
                     workspace::IApp3DScene& scene) {
    const auto document = workspace::read_json_table(in, "End_Objs");
    if (document.is_null()) return;
    auto& log = *utils::app_logger();
    for (const auto& record : document.at("objs")) {
        const auto name = record.at("name").get<std::string>();
        const auto object = scene.create_object(name);
        log.info("Object Created {}", object->name());
        if (record.contains("components")) {
            for (const auto& entry : record["components"]) {
                if (!entry.is_number()) continue;
                log.debug("Loading Component ID {}", entry.dump());
                const auto index = workspace::json_u32(entry);
                const auto pack = components.get(index);
                if (pack.component) object->add_component(pack.component);
                else log.error("Component ID {} not Found", index);
            }
        }
        if (record.contains("parent")) {
            const auto index = workspace::json_u32(record["parent"]);
            object->set_parent(objects.get(index));
        }
        objects.add(object);
    }
}

}  // namespace velmar::vosk
