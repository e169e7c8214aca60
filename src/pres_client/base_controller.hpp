#pragma once
// The one request handler of the local phone-remote server: opens connections
// ("/Create_New_Connection") and hands every other request, without its leading id segment, to
// the pages of the connection that segment names.
#include "network/request_handler.hpp"
#include "pres_client/connection_registry.hpp"
#include "pres_client/html_reader.hpp"
#include "pres_client/remote_types.hpp"

#include <optional>
#include <string>

namespace velmar::pres_client {

class BaseController : public network::IHttpRequestHandler {
public:
    explicit BaseController(HostInfo catalogue, std::optional<std::string> url_prefix = std::nullopt,
                            ConnectionRegistry::Clock clock = {});

    // False when the target names no live connection; the response is then left as it was.
    bool operator()(const network::HttpRequest& request, network::HttpResponse& response) override;

    // Rewrites that put `base` in front of the root-relative links and images of a page.
    static TextReplacements link_rewrites(const std::string& base);
    // For the model pages: the prefix (if any), "/" and the id.
    TextReplacements connection_rewrites(const std::string& id_text) const;
    // For the control page, whose links already carry the id: the prefix alone, or nothing.
    TextReplacements prefix_rewrites() const;

private:
    ConnectionRegistry registry_;
    HostInfo catalogue_;
    std::optional<std::string> url_prefix_;
};

}  // namespace velmar::pres_client
