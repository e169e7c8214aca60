/*
 * Opens a session with a GET whose reply names an id, then sends all later traffic as POSTs under
 * the path built from that id. One poll pass turns each waiting reply into a record in one of four
 * queues, which the take and pop methods empty. Lists and thumbnails go the other way through the
 * same HTTP client. Two locks split the shared state: request_lock_ lets one request run at a
 * time, and queue_lock_ guards the queues. Neither is taken while the other is held, so a slow
 * endpoint does not block a thread that is emptying a queue.
 */
#include "pres_client/client/client_connection.hpp"

#include "pres_client/common/fifo.hpp"
#include "pres_client/common/pres_logger.hpp"
#include "pres_client/common/thumbnail.hpp"
#include "pres_client/pages/upload_body.hpp"
#include "utils/images/image_codec.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace velmar::pres_client {

namespace {

using nlohmann::json;

// Null, {} and [] all mean "nothing waiting".
bool nothing(const json& reply) { return reply.is_null() || ((reply.is_object() || reply.is_array()) && reply.empty()); }

// An empty list is sent as null, not as [].
json lists_to_json(const std::vector<std::string>& names) { return names.empty() ? json() : json(names); }

}  // namespace

// With the segment "ab", the bases "" and "/" give "/ab", while "/x/", "/x" and "x" all give
// "/x/ab".
std::string join_url_path(std::string_view base, std::string_view segment) {
    if (base.empty() || base == "/") return fmt::format("/{}", segment);
    if (base.starts_with('/') && base.ends_with('/')) return fmt::format("{}{}", base, segment);
    if (base.starts_with('/')) return fmt::format("{}/{}", base, segment);
    return fmt::format("/{}/{}", base, segment);
}

// Blocks until the endpoint has answered with an id, so a constructed object has its final
// base_path_. With the prefix "/" and the id "ab" that path is "/ab"; with "/x" it is "/x/ab".
ClientConnection::ClientConnection(std::string prefix, std::string host, std::string port, bool https)
    : prefix_(std::move(prefix)),
      host_(std::move(host)),
      port_(std::move(port)),
      https_(https),
      network_(std::make_unique<network::client::NetworkContext>()) {
    // The parameters were moved from in the initialiser list, so only the members hold the host
    // and port here.
    http_client_ = network::client::create_http_client(*network_, host_, port_, https_, 11, std::nullopt);
    if (!http_client_) {
        pres_client_logger()->error("Presentation Client Cannot connect to {} {}", host_, port_);
        throw std::runtime_error("Presentation Client Connection Error");
    }
    // The first request comes after this start, and a failed client creation throws before it.
    network_->start();
    pres_client_logger()->info("Presentation Client Created Successfully");
    std::string reply;
    {
        std::lock_guard lock(request_lock_);
        reply = http_client_->get(join_url_path(prefix_, "Create_New_Connection"));
    }
    // A missing "url" or one that is not text throws here, before base_path_ is set, and the
    // constructor fails.
    const std::string id = json::parse(reply).at("url").get<std::string>();
    pres_client_logger()->info("Unique ID to Connect {}", id);
    base_path_ = join_url_path(prefix_, id);
}

// Members go in reverse order of declaration, so http_client_ is destroyed before the network_ it
// was created on. Keep that order in the class.
ClientConnection::~ClientConnection() = default;

// The route is appended as it is and must begin with "/". The lock is held until the reply is
// back, so callers on other threads wait their turn.
std::string ClientConnection::post_json(const std::string& route, const json& body) {
    std::lock_guard lock(request_lock_);
    return http_client_->post(base_path_ + route, body);
}

// Takes at most one entry of each kind per call. Each record is queued before the next request
// goes out, so a throw in the window step still leaves the command just received in its queue.
void ClientConnection::poll() {
    const json control = json::parse(post_json("/vosk/pop_current_control", json()));
    if (!nothing(control)) {
        // The record is built in full before the queue is locked; a missing key throws and queues
        // nothing. It is logged first because the move below empties its strings.
        CurrentControl record{control_index(control.at("index")), control.at("command").get<std::string>()};
        pres_client_logger()->info("Phone Control {} {}", record.index, record.command);
        std::lock_guard lock(queue_lock_);
        current_controls_.push_back(std::move(record));
    }
    const json window = json::parse(post_json("/vosk/pop_win_control", json()));
    if (!nothing(window)) {
        WinControl record{window.at("win_name").get<std::string>(), window.at("command").get<std::string>()};
        pres_client_logger()->info("Phone Window Control {} {}", record.win_name, record.command);
        std::lock_guard lock(queue_lock_);
        win_controls_.push_back(std::move(record));
    }
    const json link = json::parse(post_json("/pop_dwn_link_click", json()));
    // Null and arrays end the pass here; an empty object falls through both key tests and queues
    // nothing either.
    if (!link.is_object()) return;
    // One reply yields one choice: if both keys were present, "Model_ULink" would win.
    if (link.contains("Model_ULink")) {
        std::string text = link.at("Model_ULink").get<std::string>();
        pres_client_logger()->info("Phone Model Choice {}", text);
        std::lock_guard lock(queue_lock_);
        model_links_.push_back(std::move(text));
    } else if (link.contains("Online_Model_ULink")) {
        OnlineModelLink online{link.at("Online_Model_ULink").get<std::string>(), host_info_from_json(link.at("host_info"))};
        pres_client_logger()->info("Phone Online Model Choice {}", online.link);
        std::lock_guard lock(queue_lock_);
        online_model_links_.push_back(std::move(online));
    }
}

void ClientConnection::sync_lists(const std::vector<std::string>& jump, const std::vector<std::string>& move,
                                  const std::vector<std::string>& slowmo) {
    const json body{{"cam_positions", lists_to_json(jump)},
                    {"move_positions", lists_to_json(move)},
                    {"slowmo_positions", lists_to_json(slowmo)}};
    pres_client_logger()->info("Sync with remote3: {}", post_json("/vosk/refresh_list", body));
}

// Leaves the "move_positions" key out altogether, which differs from the null that sync_lists
// sends for an empty move list.
void ClientConnection::sync_jump_and_slowmo(const std::vector<std::string>& jump, const std::vector<std::string>& slowmo) {
    const json body{{"cam_positions", lists_to_json(jump)}, {"slowmo_positions", lists_to_json(slowmo)}};
    pres_client_logger()->info("Sync with remote2: {}", post_json("/vosk/refresh_list", body));
}

void ClientConnection::sync_with_windows(const std::vector<std::string>& windows, const std::vector<std::string>& jump,
                                         const std::vector<std::string>& move, const std::vector<std::string>& slowmo) {
    json body{{"cam_positions", lists_to_json(jump)},
              {"move_positions", lists_to_json(move)},
              {"slowmo_positions", lists_to_json(slowmo)}};
    // The first push turns the absent "windows" value into an array, so windows A and B give
    // [{"win_name":"A"},{"win_name":"B"}]. With no windows the key is not sent at all.
    for (const auto& name : windows) body["windows"].push_back({{"win_name", name}});
    pres_client_logger()->info("Sync with remote1: {}", post_json("/vosk/refresh_list", body));
}

// Changes the caller's items: a reduced image replaces the original one. Null entries are skipped,
// and an exception leaves the remaining items unsent.
void ClientConnection::upload_items(std::vector<std::unique_ptr<LocalResource>>& items) {
    for (auto& item : items) {
        if (!item) continue;
        if (item->image.meta.size.width > max_thumbnail_width) item->image = reduce_thumbnail(item->image);
        // An item without pixels is still sent with its two keys, and its picture part is an empty
        // string, since there is nothing to encode.
        const bool pictured = item->image.meta.size.width > 0 && item->image.meta.size.height > 0;
        const std::string body =
            encode_upload_body({item->image_key, item->package_key, pictured ? utils::encode_png(item->image) : std::string()});
        // Taken per item and after the encoding, so a poll can get its requests in between two
        // uploads.
        std::lock_guard lock(request_lock_);
        http_client_->post(base_path_ + "/upload_local_image", std::string_view(body));
    }
}

std::string ClientConnection::browser_text() const {
    return fmt::format("Connect on Online at {}://{}:{}{}/ through Browser", https_ ? "https" : "http", host_, port_,
                       base_path_);
}

// Swaps in an empty queue under the lock, so the caller works through the records in arrival order
// without holding up poll().
std::deque<CurrentControl> ClientConnection::take_controls() {
    std::lock_guard lock(queue_lock_);
    return std::exchange(current_controls_, {});
}

std::deque<WinControl> ClientConnection::take_win_controls() {
    std::lock_guard lock(queue_lock_);
    return std::exchange(win_controls_, {});
}

std::optional<std::string> ClientConnection::pop_model_link() {
    std::lock_guard lock(queue_lock_);
    return pop_front(model_links_);
}

std::optional<OnlineModelLink> ClientConnection::pop_online_link() {
    std::lock_guard lock(queue_lock_);
    return pop_front(online_model_links_);
}

}  // namespace velmar::pres_client
