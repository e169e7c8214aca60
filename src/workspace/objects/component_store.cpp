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
    const std::string* key = nullptr;
    try {
        const auto& key_value = record.at("key");
        if (!key_value.is_string()) key_value.get<std::string>();  // the library's type error
        key = &key_value.get_ref<const std::string&>();
        workspace::IComponentSerializer* serializer = nullptr;
        for (auto* candidate : serializers) {
            if (candidate->name() == *key) {
                serializer = candidate;
                break;
            }
        }
        if (serializer == nullptr) {
            // Written for a component without a serializer: nothing to report.
            if (!key->empty()) utils::app_logger()->warn("Serializer Not Found {}", *key);
            placeholder();
            return;
        }
        add(serializer->deserialize(record.at("data")));
    } catch (const std::exception& e) {
        const auto message = fmt::format("Exception while reading Data from {} {}", key ? *key : std::string(), e.what());
        utils::app_logger()->info(message);
        if (on_error_) on_error_(message);
        placeholder();
    }
}

void ComponentStore::read_document(const nlohmann::json& document) {
    if (document.is_null()) return;
    const auto& records = document.at("Components");
    utils::app_logger()->info("Component Size {}", records.size());
    const auto serializers = registry_.serializers();
    reserve(size() + records.size());
    for (const auto& record : records) read_record(record, serializers);
}

void ComponentStore::read_document(nlohmann::json&& document) {
    if (document.is_null()) return;
    auto& records = document.at("Components");
    utils::app_logger()->info("Component Size {}", records.size());
    const auto serializers = registry_.serializers();
    reserve(size() + records.size());
    // Each record is freed once read, while its memory is still in the cache.
    for (auto& record : records) {
        read_record(record, serializers);
        record = nullptr;
    }
}

void ComponentStore::read_records(const PlainComponentRecords& records) {
    utils::app_logger()->info("Component Size {}", records.count);
    const auto serializers = registry_.serializers();
    reserve(size() + records.count);
    // One record built at a time and dropped by the next, while its memory is still in the cache.
    workspace::JsonEvents::Reader reader(records.events);
    nlohmann::json record;
    while (reader.next(record)) read_record(record, serializers);
}

namespace {

// Checks the JSON and counts the Components records on the way, keeping what is inside them as
// parse events.
class PlainComponentsShape {
public:
    explicit PlainComponentsShape(workspace::JsonEvents& events) : events_(events) {}

    bool null() { return !scalar() || events_.null(); }
    bool boolean(bool value) { return !scalar() || events_.boolean(value); }
    bool number_integer(nlohmann::json::number_integer_t value) { return !scalar() || events_.number_integer(value); }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) { return !scalar() || events_.number_unsigned(value); }
    bool number_float(nlohmann::json::number_float_t value, const std::string& text) {
        return !scalar() || events_.number_float(value, text);
    }
    bool string(std::string& value) { return !scalar() || events_.string(value); }
    bool binary(nlohmann::json::binary_t& value) { return events_.binary(value); }
    bool start_object(std::size_t size) { return (depth_ < 2 || events_.start_object(size)) && open(true); }
    bool end_object() { return --depth_ < 2 || events_.end_object(); }
    bool start_array(std::size_t size) { return (depth_ < 2 || events_.start_array(size)) && open(false); }
    bool end_array() { return --depth_ < 2 || events_.end_array(); }
    bool key(std::string& name) {
        if (depth_ == 1 && (++keys_ != 1 || name != "Components")) plain_ = false;
        return depth_ < 2 || events_.key(name);
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

    std::optional<std::size_t> records() const {
        if (!plain_ || !top_object_ || !records_array_) return std::nullopt;
        return records_;
    }

private:
    // The plain form: an object at the top, an array under its one key, records in that array.
    bool open(bool object) {
        if (depth_ == 0) (object ? top_object_ : plain_) = object;
        else if (depth_ == 1) (object ? plain_ : records_array_) = !object;
        else if (depth_ == 2) ++records_;
        ++depth_;
        return true;
    }
    // True when the scalar is inside the records, to be kept.
    bool scalar() {
        if (depth_ < 2) plain_ = false;
        else if (depth_ == 2) ++records_;
        return depth_ >= 2;
    }

    workspace::JsonEvents& events_;
    int depth_ = 0;
    bool plain_ = true;
    bool top_object_ = false;
    bool records_array_ = false;
    int keys_ = 0;
    std::size_t records_ = 0;
};

}  // namespace

std::optional<PlainComponentRecords> plain_component_records(std::span<const std::uint8_t> text) {
    std::optional<PlainComponentRecords> records(std::in_place);
    records->events.reserve(text.size());
    PlainComponentsShape shape(records->events);
    nlohmann::json::sax_parse(text.begin(), text.end(), &shape);
    const auto count = shape.records();
    if (!count) return std::nullopt;
    records->count = *count;
    return records;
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
