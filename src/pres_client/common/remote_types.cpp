#include "pres_client/common/remote_types.hpp"

#include "utils/settings/json_number.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace velmar::pres_client {

std::int32_t control_index(const nlohmann::json& value) {
    if (!value.is_number()) throw std::runtime_error("\"index\" is not a number");
    return utils::cut_to_range<std::int32_t>(value.get<double>());
}

nlohmann::json host_info_json(const HostInfo& info) {
    nlohmann::json json{{"host", info.host}, {"port", info.port}, {"https_", info.https_}};
    if (info.prefix) json["prefix"] = *info.prefix;
    return json;
}

HostInfo host_info_from_json(const nlohmann::json& json) {
    HostInfo info;
    info.host = json.at("host").get<std::string>();
    info.port = json.at("port").get<std::string>();
    info.https_ = json.at("https_").get<bool>();
    if (json.contains("prefix")) info.prefix = json.at("prefix").get<std::string>();
    return info;
}

}  // namespace velmar::pres_client
