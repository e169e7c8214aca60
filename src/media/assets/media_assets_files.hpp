#pragma once
// A workspace's "media_assets" folder: "sources.json", "players.json", "sinks.json" and
// "streamers.json". Sources and sinks are stored as (creator, name, configuration, properties)
// and made again by the same creator; players and streamers as the entry they run over.
#include "media/assets/media_assets.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::vosk {

using MediaErrorCallback = std::function<void(std::string_view)>;

// Replaces the tables and lists with the workspace's: the previous players and streamers are
// released first, and a workspace without media leaves them all empty. False when neither
// "sources.json" nor "sinks.json" exists, or when neither table file holds a "source_group"
// object. An item that cannot be made again (the creator fails or throws, or the group, entry,
// player or streamer is damaged) goes to `on_error` (may be empty) and loading goes on; a file that
// is not JSON and file-system errors end the load before anything changes.
bool load_media_assets(MediaAssets& assets, const std::filesystem::path& workspace, const MediaErrorCallback& on_error);
// Creates the folder and writes all four files, empty tables included, each through a temporary
// file renamed into place; a file that cannot be written throws std::runtime_error.
void save_media_assets(MediaAssets& assets, const std::filesystem::path& workspace);

bool load_sources(SourceTable& table, const SourceCreators& creators, const nlohmann::json& json,
                  const MediaErrorCallback& on_error);
bool load_sinks(SinkTable& table, const SinkCreators& creators, const nlohmann::json& json,
                const MediaErrorCallback& on_error);
bool load_players(PlayerList& list, MediaEngine& engine, const SourceTable& table, const nlohmann::json& json,
                  const MediaErrorCallback& on_error = {});
bool load_streamers(StreamerList& list, MediaEngine& engine, const SinkTable& table, const nlohmann::json& json,
                    const MediaErrorCallback& on_error = {});

nlohmann::json sources_to_json(const SourceTable& table);
nlohmann::json sinks_to_json(const SinkTable& table);
nlohmann::json players_to_json(const PlayerList& list, const SourceTable& table);
nlohmann::json streamers_to_json(const StreamerList& list, const SinkTable& table);

// A property whose value is an empty text or path: written as "value":"" (read back as empty), or
// left without a value (read back as none).
enum class EmptyPropertyValue { written, left_out };
// Compact {"properties":[{"key","type","value"?}...]} ({"properties":null} when empty).
std::string properties_to_text(const PropertyMap& properties,
                               EmptyPropertyValue empty_value = EmptyPropertyValue::written);
// Nothing at all when any element is malformed; unknown types are skipped.
std::optional<PropertyMap> properties_from_text(std::string_view text);

}  // namespace velmar::vosk
