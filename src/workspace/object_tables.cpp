#include "workspace/object_tables.hpp"

#include "utils/app_logger.hpp"
#include "workspace/component_store.hpp"
#include "workspace/json_table.hpp"
#include "workspace/obj_store.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::workspace {

namespace {

void line(utils::writer::IOutputStream& out, std::string_view text) {
    if (!out.write(fmt::format("{}\n", text))) throw std::runtime_error("Error in Writing Data");
}

void expect(utils::reader::IInputStream& in, std::string_view table, std::string_view suffix,
            std::string_view error) {
    if (in.read_line() != fmt::format("{}{}", table, suffix)) throw std::runtime_error(fmt::format("{} {}", error, table));
}

}  // namespace

ObjectTableDocuments prepare_object_tables(ComponentPack& pack) {
    auto objects = vosk::make_obj_store(pack.scene);
    auto components = vosk::make_component_store(pack.registry, *objects);
    ObjectTableDocuments documents;
    documents.components = components->to_json();
    documents.objects = vosk::objs_document(*objects, *components);
    return documents;
}

void write_object_tables(const ObjectTableDocuments& documents, utils::writer::IOutputStream& out) {
    auto& log = *utils::app_logger();
    log.info("Components Table Save");
    line(out, "Components_Table;Version=0.0.1");
    write_json_table(out, documents.components, "End_Components");
    line(out, "Components_Table_End");

    log.info("Objects Table Save");
    line(out, "Objs_Table;Version=0.0.1");
    write_json_table(out, documents.objects, "End_Objs");
    line(out, "Objs_Table_End");
    log.debug("Workpace Saved");
}

WorkspaceResult write_object_tables(ComponentPack& pack, utils::writer::IOutputStream& out) {
    write_object_tables(prepare_object_tables(pack), out);
    return {true, "Save Successful"};
}

WorkspaceResult read_object_tables(ComponentPack& pack, utils::reader::IInputStream& in, const ErrorCallback& on_error) {
    auto& log = *utils::app_logger();
    pack.scene.clear();
    auto objects = vosk::make_obj_store(pack.scene);
    auto components = vosk::make_component_store(pack.registry, *objects, on_error);

    log.info("Components Table Load");
    expect(in, "Components_Table", ";Version=0.0.1", "Table Not Found");
    vosk::read_components_table(in, *components);
    expect(in, "Components_Table", "_End", "Table End Not Found");
    log.info("Component Read");

    log.info("Objects Table Load");
    expect(in, "Objs_Table", ";Version=0.0.1", "Table Not Found");
    vosk::read_objs_table(in, *objects, *components, pack.scene);
    log.info("Obj Read");
    for (std::uint32_t i = 0; i < objects->size(); ++i) {
        const auto object = objects->get(i);
        pack.scene.add_object(object, object->parent().lock());
    }
    expect(in, "Objs_Table", "_End", "Table End Not Found");
    return {true, "Load Successful"};
}

}  // namespace velmar::workspace
