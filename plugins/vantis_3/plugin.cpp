/*
 * Converts the chroma-key filter to and from JSON and creates the plug-in. Both directions use the
 * same keys, so a written filter reads back with the same colour and tolerance.
 */
#include "vantis_3/plugin.hpp"

#include "utils/settings/json_number.hpp"

namespace velmar::v_filter {

KeyColor read_color(const nlohmann::json& value) {
    return {utils::json_number<std::uint8_t>(value, "R"), utils::json_number<std::uint8_t>(value, "G"),
            utils::json_number<std::uint8_t>(value, "B")};
}

nlohmann::json FltSerializer::to_json() {
    // Without a filter the result is JSON null, which from_json does not accept: at() throws on a
    // value that is not an object.
    if (!filter) return nullptr;
    const auto& chroma = *static_cast<const Filter*>(filter);
    const KeyColor& key = chroma.color();
    return nlohmann::json{{"lower_color", {{"R", key[0]}, {"G", key[1]}, {"B", key[2]}}},
                          {"tolerance", chroma.tolerance()}};
}

void FltDeserializer::from_json(const nlohmann::json& value) {
    // Read everything first: a bad value leaves the filter held before.
    const KeyColor key = read_color(value.at("lower_color"));
    const auto tolerance = utils::json_number<std::uint32_t>(value, "tolerance");
    auto built = std::make_unique<Filter>();
    built->set_color(key);
    built->set_tolerance(tolerance);
    filter = std::move(built);
}

std::unique_ptr<vosk::IPlugin> create_plugin() { return std::make_unique<ChromaPugin>(); }

}  // namespace velmar::v_filter
