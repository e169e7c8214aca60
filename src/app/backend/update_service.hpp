#pragma once
// Asks the update endpoint whether a newer installer exists for this edition and version, and
// hands an offered installer's address to the updater program.
#include "network/http_client.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

namespace velmar::vosk {

struct UpdateServerInfo {
    std::string host;
    std::string port = "443";
    bool secure = true;
    std::string path = "/vosk_prod_update";
};

struct UpdateProductInfo {
    std::string edition = "Ambrel";
    std::string version = "0.1.26-beta";
    std::string customer = "General Ambrel";
    std::string platform = "win64";
};

// The endpoint of this deployment: $VELMAR_UPDATE_HOST (required; no built-in server) and
// $VELMAR_UPDATE_PORT (default 443), always over HTTPS. Empty when no host is set.
std::optional<UpdateServerInfo> configured_update_server();

class UpdateService {
public:
    // How the updater is started: the program path and the hand-off file; throws when it cannot.
    using Launcher = std::function<void(const std::string& program, const std::string& handoff_file)>;

    // The product version is kept up to its first '-': "0.1.26-beta" is sent as "0.1.26".
    UpdateService(UpdateServerInfo server, UpdateProductInfo product, std::function<void()> on_launched);

    // The prompt for an offered update, nothing when none; throws on any failure (no server set,
    // no connection, a reply that is not the expected JSON, an installer address not over https).
    std::optional<std::string> check();
    std::string make_request_body() const;
    // Writes the address to a new private "dwn_url-*.json" in the temporary folder, starts
    // "updater_" beside the program on it and calls on_launched. Throws when the file cannot be
    // written or the updater not started (the file is then removed).
    void download_and_install();

    const std::optional<std::string>& msi_url() const { return msi_url_; }
    // For tests: where the hand-off file goes and how the updater is started.
    void set_handoff(std::string temp_folder, Launcher launcher);
    // For tests: how long the check waits for the server.
    void set_timeouts(const network::client::ClientTimeouts& timeouts) { timeouts_ = timeouts; }

private:
    nlohmann::json request_json() const;

    UpdateServerInfo server_;
    UpdateProductInfo product_;
    std::optional<std::string> msi_url_;
    std::function<void()> on_launched_;
    std::optional<std::string> temp_folder_;
    Launcher launcher_;
    network::client::ClientTimeouts timeouts_;
};

}  // namespace velmar::vosk
