/*
 * Converts materials, components and objects between their stores and JSON documents, which the
 * public functions at the end write or read under matching end markers. Tables refer to each other
 * by number: materials name textures and samplers, objects name components and parent objects.
 * Reading therefore needs the referenced stores filled first, with components read before objects.
 * Writing materials can itself add textures and samplers to their stores. Positions carry the
 * references, so an element that cannot be restored as a component still takes up its place.
 */
#include "model_io/sub_groups/sub_group_object_tables.hpp"

#include "model_io/sub_groups/sub_group_log.hpp"
#include "workspace/json/json_table.hpp"
#include "workspace/json/json_values.hpp"
#include "workspace/assets/material_records.hpp"

#include <boost/core/demangle.hpp>

#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace velmar::engine::sub_group {

namespace {

using nlohmann::json;

// The store id a material's entry names an item by, the item added first.
template <class Store, class Item>
std::optional<std::uint64_t> write_store_ref(Store& store, const Item& item) {
    // Added before the lookup, so an item first met through a material also has an id to write.
    store.add(item);
    const auto id = store.id_of(item);
    if (!id) return std::nullopt;
    return static_cast<std::uint64_t>(*id);
}

// The returned function keeps a reference to the store, which must outlive it.
template <class Store>
auto stored(const Store& store) {
    return [&store](std::uint64_t id) { return store.at(static_cast<std::int64_t>(id)); };
}

// For each component id, its place in the Components table, when it has one.
std::vector<std::optional<std::uint64_t>> table_places(ComponentStore& components, ICompSerializerQuery& serializers) {
    // Only components with a serializer advance the counter. If the second of three has none, the
    // places are 0, none and 1, matching the elements that `components_to_json` writes.
    std::vector<std::optional<std::uint64_t>> places(components.count());
    std::uint64_t next = 0;
    for (std::size_t id = 0; id < components.count(); ++id) {
        if (serializers.find_serializer(components.at(static_cast<std::int64_t>(id)).type)) places[id] = next++;
    }
    return places;
}

// A texture or sampler first met here joins its store during this call, so a table of that store
// written earlier would lack it. With no material to write the document stays null, which the
// reader takes as nothing to add.
json materials_to_json(MaterialStore& materials, TextureStore& textures, SamplerStore& samplers) {
    const workspace::MaterialIdsOut ids{
        [&textures](const auto& texture) { return write_store_ref(textures, texture); },
        [&samplers](const auto& sampler) { return write_store_ref(samplers, sampler); }};
    json document;
    for (std::size_t i = 0; i < materials.count(); ++i) {
        if (const auto& material = materials.at(static_cast<std::int64_t>(i))) {
            document["materials"].push_back(workspace::material_to_json(*material, ids));
        }
    }
    return document;
}

json components_to_json(ComponentStore& components, ICompSerializerQuery& serializers) {
    json document;
    for (std::size_t i = 0; i < components.count(); ++i) {
        const auto& pack = components.at(static_cast<std::int64_t>(i));
        auto* serializer = serializers.find_serializer(pack.type);
        if (!serializer) {
            // This skip must use the same test as `table_places`; otherwise the places written for
            // the objects would name the wrong elements.
            sub_group_logger()->info("Serializer Not Present for {}", boost::core::demangle(pack.type.name()));
            continue;
        }
        document["Components"].push_back(
            {{"data", serializer->serialize(pack.component)}, {"key", serializer->name()}});
    }
    return document;
}

json objs_to_json(ObjStore& objects, ComponentStore& components, ICompSerializerQuery& serializers) {
    // Worked out once for all objects, since store ids and table places differ as soon as one
    // component is left out.
    const auto places = table_places(components, serializers);
    json document;
    for (std::size_t i = 0; i < objects.count(); ++i) {
        const auto& object = objects.at(static_cast<std::int64_t>(i));
        json element{{"name", object->name()}};
        if (const auto parent = object->parent().lock()) {
            // A parent outside the store gets no entry, so the object reads back as a root. A
            // stored parent is named by its store id, which is also its position in this table
            // because every object is written in order.
            if (const auto id = objects.id_of(parent)) element["parent"] = static_cast<std::uint64_t>(*id);
        }
        for (const auto& [type, component] : object->components()) {
            const auto id = components.id_of({type, component});
            // A component absent from the store is an error, unlike one that is stored but has no
            // serializer, which is just not listed.
            if (!id) throw std::runtime_error("Comp Index Not Found in Store");
            if (const auto place = places.at(static_cast<std::size_t>(*id))) element["components"].push_back(*place);
        }
        document["objs"].push_back(std::move(element));
    }
    return document;
}

void materials_from_json(const json& document, MaterialStore& materials, TextureStore& textures,
                         SamplerStore& samplers, backend::MaterialManager& manager) {
    if (!document.is_object() || !document.contains("materials")) return;
    // Ids are turned into handles while each material is read, so both stores must already hold
    // their tables.
    const workspace::MaterialIdsIn ids{stored(textures), stored(samplers)};
    for (const auto& entry : document["materials"]) materials.add(workspace::material_from_json(entry, manager, ids));
}

void components_from_json(const json& document, ComponentStore& components, ICompSerializerQuery& serializers) {
    // The writer's form of a group without components.
    if (document.is_null()) return;
    // Stands in for an element that gives no component; the null pointer is what `objs_from_json`
    // tests to pass over it.
    const CompStorePack empty{typeid(void), nullptr};
    for (const auto& element : document.at("Components")) {
        const auto key = element.at("key").get<std::string>();
        auto* serializer = find_by_name(serializers, key);
        if (!serializer) {
            // An unknown key still uses up an id. With keys known, unknown, known read into an
            // empty store, the third component keeps id 2, the number the objects use for it.
            components.append(empty);
            continue;
        }
        // A failure costs only this one component: it is logged, its place is filled and the loop
        // goes on. The key is read outside the try, so an element without a usable key ends the
        // whole read.
        try {
            auto pack = serializer->deserialize(element.at("data"));
            if (pack.component) {
                components.add(pack);
            } else {
                components.append(empty);
            }
        } catch (const std::exception& e) {
            sub_group_log_info2("Exception while reading Data from {} {}", std::string(e.what()), key);
            components.append(empty);
        }
    }
}

void objs_from_json(const json& document, ObjStore& objects, ComponentStore& components, IScene& scene) {
    if (document.is_null()) return;

    // Every element is checked before the first object is made, so a table that does not read
    // leaves no half-built object in the scene.
    struct Element {
        std::string name;
        std::vector<std::shared_ptr<IComponent>> components;
        std::optional<std::int64_t> parent;
    };
    std::vector<Element> elements;
    // Holds the components already handed out, by address. If objects 0 and 1 both list component
    // 4, object 0 gets it and object 1 is made without it.
    std::unordered_set<const IComponent*> given;
    for (const auto& element : document.at("objs")) {
        Element read{element.at("name").get<std::string>(), {}, std::nullopt};
        if (const auto list = element.find("components"); list != element.end()) {
            for (const auto& item : *list) {
                if (!item.is_number()) continue;
                const auto& pack = components.at(workspace::json_i64(item));
                // The null test comes first so that empty places are passed over and never enter
                // the set.
                if (pack.component && given.insert(pack.component.get()).second) {
                    read.components.push_back(pack.component);
                }
            }
        }
        if (const auto parent = element.find("parent"); parent != element.end()) {
            // Kept as a number for now, because the parent may be an element further down the
            // table.
            read.parent = workspace::json_i64(*parent);
        }
        elements.push_back(std::move(read));
    }
    // Parents are looked up once every object of the table is in the store.
    const auto known = static_cast<std::int64_t>(objects.count() + elements.size());
    // With 2 objects already stored and 3 elements, `known` is 5: parents 0 to 4 pass, while -1 or
    // 5 throws before the scene is touched.
    for (const auto& element : elements) {
        if (element.parent && (*element.parent < 0 || *element.parent >= known)) {
            throw std::out_of_range("invalid map<K, T> key");
        }
    }

    // Links wait here until all objects are made, so element 0 may name element 1 as its parent.
    std::vector<std::pair<std::shared_ptr<IGameObject>, std::int64_t>> parents;
    for (auto& element : elements) {
        auto object = scene.create_object();
        object->set_name(std::move(element.name));
        for (auto& component : element.components) object->add_component(std::move(component));
        if (element.parent) parents.emplace_back(object, *element.parent);
        // Objects are added in table order, since parent numbers are looked up as store ids; in a
        // store that starts empty, an element's position is its id.
        objects.add(object);
    }
    // The scene refuses an object as its own ancestor, so no reference can make a cycle.
    for (const auto& [object, parent] : parents) object->set_parent(objects.at(parent));
}

}  // namespace

void write_material_table(MaterialStore& materials, TextureStore& textures, SamplerStore& samplers,
                          utils::writer::IOutputStream& out) {
    // The marker must equal the one `read_material_table` passes, and likewise for the other two
    // pairs.
    workspace::write_json_table(out, materials_to_json(materials, textures, samplers), "End_Materials");
}

void write_components_table(ComponentStore& components, ICompSerializerQuery& serializers,
                            utils::writer::IOutputStream& out) {
    workspace::write_json_table(out, components_to_json(components, serializers), "End_Components");
}

void write_objs_table(ObjStore& objects, ComponentStore& components, ICompSerializerQuery& serializers,
                      utils::writer::IOutputStream& out) {
    workspace::write_json_table(out, objs_to_json(objects, components, serializers), "End_Objs");
}

void read_material_table(utils::reader::IInputStream& in, MaterialStore& materials, TextureStore& textures,
                         SamplerStore& samplers, backend::MaterialManager& manager) {
    materials_from_json(workspace::read_json_table(in, "End_Materials"), materials, textures, samplers, manager);
}

void read_components_table(utils::reader::IInputStream& in, ComponentStore& components,
                           ICompSerializerQuery& serializers) {
    components_from_json(workspace::read_json_table(in, "End_Components"), components, serializers);
}

void read_objs_table(utils::reader::IInputStream& in, ObjStore& objects, ComponentStore& components, IScene& scene) {
    // Component numbers are resolved during this call, so `read_components_table` must have filled
    // the store before it.
    objs_from_json(workspace::read_json_table(in, "End_Objs"), objects, components, scene);
}

}  // namespace velmar::engine::sub_group
