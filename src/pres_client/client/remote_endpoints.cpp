#include "pres_client/client/remote_endpoints.hpp"

#include "pres_client/common/pres_logger.hpp"
#include "utils/files/fs_status.hpp"
#include "utils/settings/settings_file_io.hpp"

namespace velmar::pres_client {

namespace {

constexpr const char* file_name = "remote_endpoints";

std::string text_member(const nlohmann::json& object, const char* key) {
    return object.contains(key) ? object.at(key).get<std::string>() : std::string();
}

}  // namespace

RemoteEndpoints read_remote_endpoints() {
    const auto file = utils::settings_file(file_name);
    if (file.empty()) return {};
    if (!utils::exists_or_throw(file)) {
        write_remote_endpoints({});
        return {};
    }
    try {
        const nlohmann::json object = utils::read_settings_json(file);
        return {text_member(object, "relay_host"), text_member(object, "models_host")};
    } catch (const std::exception& e) {
        pres_client_logger()->error("Cannot read {}: {}", file.string(), e.what());
        return {};
    }
}

bool write_remote_endpoints(const RemoteEndpoints& endpoints) {
    return utils::write_settings_json(utils::settings_file(file_name),
                                      nlohmann::json{{"relay_host", endpoints.relay_host},
                                                     {"models_host", endpoints.models_host}});
}

HostInfo models_catalogue_host() {
    return HostInfo{read_remote_endpoints().models_host, "443", true, "/vosk_mobile_present_models"};
}

}  // namespace velmar::pres_client
