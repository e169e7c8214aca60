/*
 * Saves and loads the Components and Objs tables as a pair, with the JSON documents kept apart
 * from both the stream and the scene. Saving first builds both documents from the scene and then
 * writes them, components before objects. Loading reads and checks both tables in that same order
 * and only then clears the scene and builds into it. The order matters because object records
 * refer to components by position.
 */
#include "workspace/objects/object_tables.hpp"

#include "utils/logging/app_logger.hpp"
#include "workspace/assets/record_writers.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/json/json_table.hpp"
#include "workspace/objects/obj_store.hpp"


namespace velmar::workspace {

ObjectTableDocuments prepare_object_tables(ComponentPack& pack) {
    auto objects = vosk::make_obj_store(pack.scene);
    // The components are numbered from this object store, and objs_document looks the indices up
    // in the same two stores, so both documents have to come from one pair.
    auto components = vosk::make_component_store(pack.registry, *objects);
    ObjectTableDocuments documents;
    documents.components = components->to_json();
    documents.objects = vosk::objs_document(*objects, *components);
    return documents;
}

void write_object_tables(const ObjectTableDocuments& documents, utils::writer::IOutputStream& out) {
    auto& log = *utils::app_logger();
    log.info("Components Table Save");
    write_table(out, "Components_Table", [&] { write_json_table(out, documents.components, "End_Components"); });

    log.info("Objects Table Save");
    write_table(out, "Objs_Table", [&] { write_json_table(out, documents.objects, "End_Objs"); });
    log.debug("Workpace Saved");
}

namespace {

// The Components document's records: each becomes one entry of the component store, a component
// or a placeholder.
std::size_t component_records(const nlohmann::json& document) {
    // A null document stands for no components; any other needs the "Components" key or at()
    // throws.
    if (document.is_null()) return 0;
    return document.at("Components").size();
}

}  // namespace

ObjectTables read_object_table_stream(utils::reader::IInputStream& in) {
    auto& log = *utils::app_logger();
    ObjectTables tables;
    log.info("Components Table Load");
    expect_table_header(in, "Components_Table");
    {
        const auto text = read_json_table_bytes(in);
        tables.component_records = vosk::plain_component_records(text);
        // When the plain reader declines the text, it is parsed whole; otherwise tables.components
        // stays null, and the empty optional is what later tells the two forms apart.
        if (!tables.component_records) tables.components = nlohmann::json::parse(text.begin(), text.end());
    }
    expect_json_table_end(in, "End_Components");
    expect_table_end(in.read_line(), "Components_Table");

    log.info("Objects Table Load");
    expect_table_header(in, "Objs_Table");
    // The limit for component indices is taken from whichever form was read. Placeholders count
    // too, since an unreadable record keeps its position.
    const auto component_count =
        tables.component_records ? tables.component_records->count : component_records(tables.components);
    {
        const auto text = read_json_table_bytes(in);
        auto plain = vosk::plain_object_records(text);
        // The null document in the plain case is never looked at; it only gives the variable a
        // value.
        const auto document = plain ? nlohmann::json() : nlohmann::json::parse(text.begin(), text.end());
        // Both end markers are read before the indices are checked, so a table that ends wrongly
        // fails on its marker rather than on a bad index.
        expect_json_table_end(in, "End_Objs");
        expect_table_end(in.read_line(), "Objs_Table");
        if (plain) {
            vosk::check_object_records(*plain, component_count, 0);
            tables.objects = std::move(*plain);
        } else {
            tables.objects = vosk::object_records(document, component_count);
        }
    }
    return tables;
}

void apply_object_tables(ComponentPack& pack, ObjectTables&& tables, const ErrorCallback& on_error) {
    auto& log = *utils::app_logger();
    // Clearing comes before the stores are made, so that they start from what the scene still
    // holds afterwards.
    pack.scene.clear();
    auto objects = vosk::make_obj_store(pack.scene);
    auto components = vosk::make_component_store(pack.registry, *objects, on_error);
    if (tables.component_records) components->read_records(*tables.component_records);
    else components->read_document(std::move(tables.components));
    log.info("Component Read");
    // Checked as read against the tables' own counts; the stores may hold fewer or more by now.
    vosk::check_object_records(tables.objects, components->size(), objects->size());
    vosk::create_objects(tables.objects, *objects, *components, pack.scene);
    log.info("Obj Read");
    // Objects join the scene in index order, after all of them have been created and linked, so a
    // parent is added before its children. A root passes a null parent.
    for (std::uint32_t i = 0; i < objects->size(); ++i) {
        const auto object = objects->get(i);
        pack.scene.add_object(object, object->parent().lock());
    }
}

WorkspaceResult read_object_tables(ComponentPack& pack, utils::reader::IInputStream& in, const ErrorCallback& on_error) {
    // The read finishes before the apply starts, so a table that fails to read or check throws
    // while the old scene is still whole. Failures leave as exceptions; the result returned here
    // is the success one.
    apply_object_tables(pack, read_object_table_stream(in), on_error);
    return {true, "Load Successful"};
}

}  // namespace velmar::workspace
