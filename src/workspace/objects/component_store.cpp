#include "workspace/objects/component_store.hpp"

#include "utils/logging/app_logger.hpp"
#include "workspace/objects/obj_store.hpp"
#include "workspace/json/json_table.hpp"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>

namespace velmar::vosk {

ComponentStore::ComponentStore(workspace::ComponentSerializerContainer& registry, workspace::ErrorCallback on_error)
    : registry_(registry), on_error_(std::move(on_error)) {}

void ComponentStore::add(const CompStorePack& pack) {
    auto& serializer = registry_.serializer_for(pack.type);
    if (!pack.component) {
        placeholder();
        return;
    }
    serializer.on_store(pack.component, *this);
    UniqueIndexStore::add(pack);
}

nlohmann::json ComponentStore::to_json() {
    nlohmann::json records = nlohmann::json::array();
    for (std::uint32_t i = 0; i < size(); ++i) {
        const auto pack = get(i);
        auto* serializer = pack.component ? registry_.find_serializer(pack.type) : nullptr;
        if (serializer == nullptr) {
            // A record with no serializer's name reads back as a placeholder: later indices hold.
            if (pack.component) utils::app_logger()->info("Serializer Not Present for {}", pack.type.name());
            records.push_back({{"data", nullptr}, {"key", ""}});
            continue;
        }
        records.push_back({{"data", serializer->serialize(pack.component)}, {"key", serializer->name()}});
    }
    return {{"Components", std::move(records)}};
}

void ComponentStore::read_record(const nlohmann::json& record,
                                 const std::vector<workspace::IComponentSerializer*>& serializers) {
    std::string key;
    try {
        key = record.at("key").get<std::string>();
        workspace::IComponentSerializer* serializer = nullptr;
        for (auto* candidate : serializers) {
            if (candidate->name() == key) {
                serializer = candidate;
                break;
            }
        }
        if (serializer == nullptr) {
            // Written for a component without a serializer: nothing to report.
            if (!key.empty()) utils::app_logger()->warn("Serializer Not Found {}", key);
            placeholder();
            return;
        }
        add(serializer->deserialize(record.at("data")));
    } catch (const std::exception& e) {
        const auto message = fmt::format("Exception while reading Data from {} {}", key, e.what());
        utils::app_logger()->warn(message);
        if (on_error_) on_error_(message);
        placeholder();
    }
}

void ComponentStore::read_document(const nlohmann::json& document) {
    if (document.is_null()) return;
    const auto& records = document.at("Components");
    utils::app_logger()->info("Component Size {}", records.size());
    const auto serializers = registry_.serializers();
    for (const auto& record : records) read_record(record, serializers);
}

void ComponentStore::from_json(const nlohmann::json& document) {
    if (document.is_null()) return;
    if (!document.is_object() || !document.contains("Components")) throw std::runtime_error("No Components in Val");
    read_document(document);
}

std::unique_ptr<ComponentStore> make_component_store(workspace::ComponentSerializerContainer& registry, ObjStore& objects,
                                                     workspace::ErrorCallback on_error) {
    auto store = std::make_unique<ComponentStore>(registry, std::move(on_error));
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        for (const auto& [type, component] : objects.get(i)->components()) store->add({type, component});
    }
    return store;
}

void write_components_table(utils::writer::IOutputStream& out, ComponentStore& store) {
    workspace::write_json_table(out, store.to_json(), "End_Components");
}

void read_components_table(utils::reader::IInputStream& in, ComponentStore& store) {
    store.read_document(workspace::read_json_table(in, "End_Components"));
}

nlohmann::json read_json_file(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) {
        utils::app_logger()->info("Path doesn't exist {}", path.string());
        return nullptr;
    }
    std::ifstream file(path);
    if (!file) throw std::runtime_error(fmt::format("Cannot Open File {}", path.string()));
    nlohmann::json value;
    file >> value;
    return value;
}

}  // namespace velmar::vosk
