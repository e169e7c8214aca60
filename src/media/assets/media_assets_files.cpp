#include "media/assets/media_assets_files.hpp"

#include "utils/files/atomic_file.hpp"
#include "utils/files/read_failure.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace velmar::vosk {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* folder_name = "media_assets";
constexpr std::uintmax_t max_file_bytes = 16u << 20;

// The entry's name for a report, as far as the item has one.
std::string entry_label(const json& item) {
    if (item.is_object() && item.contains("name") && item.at("name").is_string()) return item.at("name").get<std::string>();
    return "?";
}

// One damaged item (a group without its creator, an entry or a player missing a key) is
// reported with what it is and the rest still loads.
template <class Report>
void skipping_damaged(const MediaErrorCallback& on_error, Report report, const std::function<void()>& load) {
    try {
        load();
    } catch (const std::exception& e) {
        if (on_error) on_error(report(e.what()));
    }
}

template <class Table, class Creators>
bool load_table(Table& table, const Creators& creators, const json& value, const MediaErrorCallback& on_error) {
    if (!value.is_object() || !value.contains("source_group")) return false;
    std::size_t index = 0;
    for (const auto& group : value.at("source_group")) {
        skipping_damaged(
            on_error, [&](const char* what) { return fmt::format("Cannot Load Media Group {}: {}", index, what); },
            [&] {
                const auto creator_name = group.at("src_creator").template get<std::string>();
                const auto creator = std::find_if(creators.begin(), creators.end(),
                                                  [&](const auto& c) { return c->name() == creator_name; });
                if (creator == creators.end() || !group.contains("srcs")) return;
                for (const auto& item : group.at("srcs")) {
                    // One entry that cannot be made again (a file gone bad, a device unplugged, a
                    // damaged item) is reported and the others still load.
                    skipping_damaged(
                        on_error,
                        [&](const char* what) { return fmt::format("Cannot Load Media {}: {}", entry_label(item), what); },
                        [&] {
                            const auto config = item.at("config").template get<std::string>();
                            const auto name = item.at("name").template get<std::string>();
                            PropertyMap properties;
                            if (item.contains("properties")) {
                                if (auto read = properties_from_text(item.at("properties").template get<std::string>()))
                                    properties = std::move(*read);
                            }
                            auto result = (*creator)->create(config, name, properties);
                            if (result.value) table.add(creator_name, std::get<0>(*result.value));
                            else if (on_error) on_error(result.error);
                        });
                }
            });
        ++index;
    }
    return true;
}

template <class Table, class Entry, class Object>
json table_to_json(const Table& table, std::shared_ptr<Object> Entry::*) {
    json out;
    for (const auto& group : table.group_names()) {
        const auto entries = table.entries(group);
        if (entries.empty()) continue;
        json item{{"src_creator", group}};
        for (const auto& e : entries)
            item["srcs"].push_back({{"config", e.config}, {"name", e.name}, {"properties", properties_to_text(e.properties)}});
        out["source_group"].push_back(std::move(item));
    }
    return out;
}

// Keys of a player or a streamer item.
struct ObjKeys {
    const char* list;
    const char* obj_name;
    const char* media_name;
};
constexpr ObjKeys player_keys{"players", "player_name", "source_name"};
constexpr ObjKeys streamer_keys{"streamers", "streamer_name", "sink_name"};

// The item's name for a report, as far as it has one.
std::string obj_label(const json& item, const ObjKeys& keys) {
    if (item.is_object() && item.contains(keys.obj_name) && item.at(keys.obj_name).is_string())
        return item.at(keys.obj_name).get<std::string>();
    return "?";
}

template <class List, class Table, class Make, class Record>
bool load_objs(List& list, const Table& table, const json& value, const ObjKeys& keys, Make make, Record record,
               const MediaErrorCallback& on_error) {
    list.clear();
    if (!value.is_object() || !value.contains(keys.list)) return false;
    for (const auto& item : value.at(keys.list)) {
        skipping_damaged(
            on_error, [&](const char* what) { return fmt::format("Cannot Load Media {}: {}", obj_label(item, keys), what); },
            [&] {
                item.at(keys.obj_name).template get<std::string>();
                const auto media_name = item.at(keys.media_name).template get<std::string>();
                const auto group = item.at("Creator").template get<std::string>();
                const auto entries = table.entries(group);
                const auto entry =
                    std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == media_name; });
                if (entry == entries.end()) return;
                list.add(record(make(*entry), *entry));
            });
    }
    return true;
}

template <class List, class Table, class MediaOf>
json objs_to_json(const List& list, const Table& table, const ObjKeys& keys, MediaOf media_of) {
    json out;
    for (const auto& record : list.records()) {
        const auto media = record.handle->media();
        for (const auto& group : table.group_names())
            for (const auto& e : table.entries(group))
                if (media_of(e) == media)
                    out[keys.list].push_back({{"Creator", group}, {keys.obj_name, record.name}, {keys.media_name, e.name}});
    }
    return out;
}

// Through a temporary file renamed into place: a failed save leaves the old file whole, and
// the failure is thrown to the workspace save, which reports it.
void write_json_file(const fs::path& path, const json& value) {
    std::ostringstream text;
    text << std::setw(4) << value << '\n';
    utils::AtomicFileWriter out(path);
    out.write(text.str());
    out.commit();
}

// Null when the file does not exist; a utils::FileReadError naming the file when it holds no JSON.
json read_json_file(const fs::path& path) {
    if (!fs::exists(path)) return nullptr;
    return utils::reading_file(fmt::format("{}/{}", folder_name, path.filename().string()), [&] {
        // Workspaces come from elsewhere too; a table file is a few kilobytes.
        if (fs::is_regular_file(path) && fs::file_size(path) > max_file_bytes)
            throw std::runtime_error("Media Assets File Too Large " + path.filename().string());
        std::ifstream in(path);
        json value;
        in >> value;
        return value;
    });
}

template <class Alt>
void put_value(json& item, const Alt& alt, EmptyPropertyValue empty_value) {
    if (!alt.value || (alt.value->empty() && empty_value == EmptyPropertyValue::left_out)) return;
    if constexpr (std::is_same_v<Alt, property::FilePath>)
        item["value"] = alt.value->generic_string();
    else
        item["value"] = *alt.value;
}

template <class Alt, class T>
bool read_value(const json& item, Alt& alt) {
    const auto it = item.find("value");
    if (it == item.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    alt.value = T(it->get<std::string>());
    return true;
}

}  // namespace

bool load_sources(SourceTable& table, const SourceCreators& creators, const json& value, const MediaErrorCallback& on_error) {
    return load_table(table, creators, value, on_error);
}

bool load_sinks(SinkTable& table, const SinkCreators& creators, const json& value, const MediaErrorCallback& on_error) {
    return load_table(table, creators, value, on_error);
}

bool load_players(PlayerList& list, MediaEngine& engine, const SourceTable& table, const json& value,
                  const MediaErrorCallback& on_error) {
    return load_objs(
        list, table, value, player_keys, [&](const MSourceType& e) { return engine.create_player(e.name, e.source); },
        [](std::shared_ptr<PlayerObj> handle, const MSourceType& e) {
            return PlayerRecord{std::move(handle), e.name, e.creator_flag};
        },
        on_error);
}

bool load_streamers(StreamerList& list, MediaEngine& engine, const SinkTable& table, const json& value,
                    const MediaErrorCallback& on_error) {
    return load_objs(
        list, table, value, streamer_keys, [&](const MSinkType& e) { return engine.create_streamer(e.name, e.sink); },
        [](std::shared_ptr<StreamerObj> handle, const MSinkType& e) { return StreamerRecord{std::move(handle), e.name}; },
        on_error);
}

json sources_to_json(const SourceTable& table) { return table_to_json(table, &MSourceType::source); }
json sinks_to_json(const SinkTable& table) { return table_to_json(table, &MSinkType::sink); }

json players_to_json(const PlayerList& list, const SourceTable& table) {
    return objs_to_json(list, table, player_keys, [](const MSourceType& e) { return e.source; });
}

json streamers_to_json(const StreamerList& list, const SinkTable& table) {
    return objs_to_json(list, table, streamer_keys, [](const MSinkType& e) { return e.sink; });
}

bool load_media_assets(MediaAssets& assets, const fs::path& workspace, const MediaErrorCallback& on_error) {
    const fs::path folder = workspace / folder_name;
    const bool present = fs::exists(folder / "sources.json") || fs::exists(folder / "sinks.json");
    // Every file is read before anything changes: one that is not JSON ends the load with the
    // tables as they were.
    json files[4];
    if (present) {
        const char* names[] = {"sources.json", "players.json", "sinks.json", "streamers.json"};
        for (std::size_t i = 0; i < 4; ++i) files[i] = read_json_file(folder / names[i]);
    }
    // The tables are the opened workspace's alone: the previous one's players and streamers stop
    // and its entries go, also when this one holds no media.
    assets.players.clear();
    assets.streamers.clear();
    assets.sources.clear();
    assets.sinks.clear();
    if (!present) return false;

    // A table file without "source_group" ends its half: its players or streamers are not read.
    bool sources = files[0].is_null() || load_sources(assets.sources, assets.source_creators, files[0], on_error);
    if (sources && !files[1].is_null()) load_players(assets.players, assets.engine, assets.sources, files[1], on_error);
    bool sinks = files[2].is_null() || load_sinks(assets.sinks, assets.sink_creators, files[2], on_error);
    if (sinks && !files[3].is_null()) load_streamers(assets.streamers, assets.engine, assets.sinks, files[3], on_error);
    return sources || sinks;
}

void save_media_assets(MediaAssets& assets, const fs::path& workspace) {
    const fs::path folder = workspace / folder_name;
    if (!fs::exists(folder)) fs::create_directories(folder);
    const json parts[] = {sources_to_json(assets.sources), players_to_json(assets.players, assets.sources),
                          sinks_to_json(assets.sinks), streamers_to_json(assets.streamers, assets.sinks)};
    // Nothing to write is an empty table, not no file: an old file would bring back what was deleted.
    const char* files[] = {"sources.json", "players.json", "sinks.json", "streamers.json"};
    const char* lists[] = {"source_group", "players", "source_group", "streamers"};
    for (std::size_t i = 0; i < 4; ++i)
        write_json_file(folder / files[i], parts[i].is_null() ? json{{lists[i], json::array()}} : parts[i]);
}

std::string properties_to_text(const PropertyMap& properties, EmptyPropertyValue empty_value) {
    json list;
    for (const auto& [key, value] : properties) {
        json item{{"key", key}};
        std::visit(
            [&](const auto& alt) {
                using Alt = std::decay_t<decltype(alt)>;
                if constexpr (std::is_same_v<Alt, property::Text>) item["type"] = "Text";
                else if constexpr (std::is_same_v<Alt, property::URL>) item["type"] = "URL";
                else item["type"] = "FilePath";
                put_value(item, alt, empty_value);
            },
            value);
        list.push_back(std::move(item));
    }
    return json{{"properties", list}}.dump();
}

std::optional<PropertyMap> properties_from_text(std::string_view text) {
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded() || !(value.is_object() || value.is_null())) return std::nullopt;
    PropertyMap map;
    if (value.is_null() || !value.contains("properties") || value.at("properties").is_null()) return map;
    const auto& list = value.at("properties");
    if (!list.is_array()) return std::nullopt;
    for (const auto& item : list) {
        if (!item.is_object() || !item.contains("key") || !item.at("key").is_string() || !item.contains("type") ||
            !item.at("type").is_string())
            return std::nullopt;
        const auto key = item.at("key").get<std::string>();
        const auto type = item.at("type").get<std::string>();
        bool ok = true;
        if (type == "FilePath") {
            property::FilePath alt;
            ok = read_value<property::FilePath, fs::path>(item, alt);
            map.insert_or_assign(key, alt);
        } else if (type == "URL") {
            property::URL alt;
            ok = read_value<property::URL, std::string>(item, alt);
            map.insert_or_assign(key, alt);
        } else if (type == "Text") {
            property::Text alt;
            ok = read_value<property::Text, std::string>(item, alt);
            map.insert_or_assign(key, alt);
        }
        if (!ok) return std::nullopt;
    }
    return map;
}

}  // namespace velmar::vosk
