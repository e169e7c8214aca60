#include "app/backend/update_service.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "platform/shell/programs.hpp"
#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/file_io.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace velmar::vosk {

std::optional<UpdateServerInfo> configured_update_server() {
    const char* host = std::getenv("VELMAR_UPDATE_HOST");
    if (!host || !*host) return std::nullopt;
    UpdateServerInfo info;
    info.host = host;
    if (const char* port = std::getenv("VELMAR_UPDATE_PORT"); port && *port) info.port = port;
    return info;
}

UpdateService::UpdateService(UpdateServerInfo server, UpdateProductInfo product, std::function<void()> on_launched)
    : server_(std::move(server)), product_(std::move(product)), on_launched_(std::move(on_launched)) {
    if (const auto dash = product_.version.find('-'); dash != std::string::npos) product_.version.resize(dash);
}

void UpdateService::set_handoff(std::string temp_folder, Launcher launcher) {
    temp_folder_ = std::move(temp_folder);
    launcher_ = std::move(launcher);
}

nlohmann::json UpdateService::request_json() const {
    return {{"edition", product_.edition},
            {"version", product_.version},
            {"customer", product_.customer},
            {"platform", product_.platform}};
}

std::string UpdateService::make_request_body() const { return request_json().dump(); }

std::optional<std::string> UpdateService::check() {
    if (server_.host.empty()) throw std::runtime_error("No Update Server");
    network::client::NetworkContext context;
    auto client = network::client::create_http_client(context, server_.host, server_.port, server_.secure, 11,
                                                      std::nullopt, timeouts_);
    if (!client) {
        utils::app_logger()->critical("Connection Problem In Update Service");
        throw std::runtime_error("Connection Problem");
    }
    const auto text = client->post(server_.path + "/check_update", request_json());
    utils::app_logger()->info("Post Str {}", text);
    // The client logged why nothing came (a silent server, a closed connection).
    if (text.empty()) throw std::runtime_error("No Answer From Update Server");
    try {
        const auto reply = nlohmann::json::parse(text);
        if (!reply.at("update_available").get<bool>()) return std::nullopt;
        auto address = reply.at("msi_url").get<std::string>();
        // The package is fetched from where the offer says: only over an authenticated connection.
        if (address.rfind("https://", 0) != 0) throw std::runtime_error("Update Address Is Not Https " + address);
        msi_url_ = std::move(address);
        const auto version = reply.at("version").get<std::string>();
        return "New Version " + version + " Available , Do you want to download now?";
    } catch (const nlohmann::json::exception& e) {
        // The user is told in words of the program's own; the details go to the log.
        utils::app_logger()->error("Update Server Answer {}", e.what());
        throw std::runtime_error("Update Server Answer Not Understood");
    }
}

void UpdateService::download_and_install() {
    const auto log = utils::app_logger();
    if (!msi_url_) return log->error("No Dwn Url");
    log->info("Received URL {}", *msi_url_);
    const auto handoff = nlohmann::json{{"dwn_url", *msi_url_}}.dump();
    const std::filesystem::path folder =
        temp_folder_ ? std::filesystem::path(*temp_folder_) : std::filesystem::temp_directory_path();
    // The shared temporary folder: a fresh name of our own, readable by nobody else.
    const auto file = utils::write_new_private_file(folder, "dwn_url", ".json", handoff).string();
    log->info("JSON Temp Path {}", file);
    log->info("Calling Updater");
    const auto program = (std::filesystem::path(utils::executable_dir()) / "updater_").string();
    // Stopping without a running updater would close the editor for nothing, so a failed start
    // is thrown and the editor keeps running.
    try {
        if (launcher_)
            launcher_(program, file);
        else
            shell::start_program({program, file});
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
    if (on_launched_) on_launched_();
}

}  // namespace velmar::vosk
