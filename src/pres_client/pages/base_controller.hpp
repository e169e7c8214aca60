#pragma once
// The one request handler of the local phone-remote server: opens connections
// ("/Create_New_Connection") and hands every other request, without its leading id segment, to
// the pages of the connection that segment names. Safe to call from several server threads: the
// registry is locked briefly, never while the online catalogue is asked.
#include "network/request_handler.hpp"
#include "pres_client/pages/connection_registry.hpp"
#include "pres_client/pages/html_reader.hpp"
#include "pres_client/models/online_search_access.hpp"
#include "pres_client/common/remote_types.hpp"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace velmar::pres_client {

class BaseController : public network::IHttpRequestHandler {
public:
    explicit BaseController(HostInfo catalogue, std::optional<std::string> url_prefix = std::nullopt,
                            ConnectionRegistry::Clock clock = {},
                            const network::client::ClientTimeouts& catalogue_wait = catalogue_timeouts);

    // Requests waiting on the online catalogue at once; more are refused with 503, so they never
    // hold every server thread. A page's thumbnails come in parallel and are bounded apart from
    // the listings, so a whole page of them shows.
    static constexpr int max_online_searches = 2;
    static constexpr int max_online_images = 8;
    // Server threads for the local server: room for every wait above beside the requests that
    // never wait.
    static constexpr unsigned server_threads = max_online_searches + max_online_images + 2;
    // What the online models page says when no catalogue host is configured.
    static constexpr const char* no_catalogue_message = "No 3D Model Catalogue Server Is Set";

    // False when the target names no live connection; the response is then left as it was.
    // Throws network::HttpError 503 when no connection can be opened or too many online searches wait.
    bool operator()(const network::HttpRequest& request, network::HttpResponse& response) override;

    // Rewrites that put `base` in front of the root-relative links and images of a page.
    static TextReplacements link_rewrites(const std::string& base);
    // For the model pages: the prefix (if any), "/" and the id.
    TextReplacements connection_rewrites(const std::string& id_text) const;
    // For the control page, whose links already carry the id: the prefix alone, or nothing.
    TextReplacements prefix_rewrites() const;

private:
    bool online_search(const std::string& id, const network::HttpRequest& inner, network::HttpResponse& response);

    std::mutex lock_;
    ConnectionRegistry registry_;
    HostInfo catalogue_;
    std::optional<std::string> url_prefix_;
    network::client::ClientTimeouts catalogue_wait_;
    std::atomic<int> online_searches_{0};
    std::atomic<int> online_images_{0};
};

}  // namespace velmar::pres_client
