#pragma once
// The application's end of one phone-remote connection: opens it on the endpoint (the local
// server or the relay), polls the phone's taps and model choices into queues, and sends the
// widget's lists and the local models' thumbnails.
#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "pres_client/common/local_resource.hpp"
#include "pres_client/common/remote_types.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::pres_client {

struct OnlineModelLink {
    std::string link;
    HostInfo host;
};

// base + "/" + segment, with exactly one "/" between them and one in front.
std::string join_url_path(std::string_view base, std::string_view segment);

class ClientConnection {
public:
    // Throws std::runtime_error "Presentation Client Connection Error" when no client can be made,
    // the network error when the endpoint fails, the JSON error when its reply has no text "url".
    ClientConnection(std::string prefix, std::string host, std::string port, bool https);
    ~ClientConnection();

    // One pass over the command, window and model-link queues of the endpoint; throws on a reply
    // that is not what the routes answer (what was queued before stays).
    void poll();

    void sync_lists(const std::vector<std::string>& jump, const std::vector<std::string>& move,
                    const std::vector<std::string>& slowmo);
    void sync_jump_and_slowmo(const std::vector<std::string>& jump, const std::vector<std::string>& slowmo);
    void sync_with_windows(const std::vector<std::string>& windows, const std::vector<std::string>& jump,
                           const std::vector<std::string>& move, const std::vector<std::string>& slowmo);

    // Thumbnails wider than 256 pixels are reduced in the items first.
    void upload_items(std::vector<std::unique_ptr<LocalResource>>& items);

    // The address the phone opens.
    std::string browser_text() const;
    const std::string& base_path() const { return base_path_; }

    std::deque<CurrentControl> take_controls();
    std::deque<WinControl> take_win_controls();
    std::optional<std::string> pop_model_link();
    std::optional<OnlineModelLink> pop_online_link();

private:
    std::string post_json(const std::string& route, const nlohmann::json& body);

    std::string prefix_;
    std::string host_;
    std::string port_;
    bool https_;
    // The queues are filled by the poll task and emptied from other threads.
    mutable std::mutex queue_lock_;
    std::deque<CurrentControl> current_controls_;
    std::deque<WinControl> win_controls_;
    std::deque<std::string> model_links_;
    std::deque<OnlineModelLink> online_model_links_;
    std::unique_ptr<network::client::NetworkContext> network_;
    std::unique_ptr<network::client::IHttpClient> http_client_;
    std::string base_path_;
    std::mutex request_lock_;
};

}  // namespace velmar::pres_client
