#pragma once
// The control pages and remote-control routes of one phone-remote connection. JSON replies are
// compact; an empty queue answers "null".
#include "network/request_handler.hpp"
#include "pres_client/pages/controller_utils.hpp"
#include "pres_client/pages/remote_store.hpp"
#include "pres_client/common/remote_types.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmar::pres_client {

// An import page listed on the control page: {address, label}.
using ImportLink = std::pair<std::string, std::string>;

class PageController : public network::IHttpRequestHandler {
public:
    PageController(std::shared_ptr<IPtAccessor> store_access, HostInfo models_host,
                   std::shared_ptr<IControllerUtils> page_utils, std::vector<ImportLink> import_links);

    // Targets arrive without the connection's id segment. Always true; throws network::HttpError
    // 400 for a malformed body, 404 for an unknown style sheet or script, 429 when a queue is
    // full and 507 when the uploads are.
    bool operator()(const network::HttpRequest& request, network::HttpResponse& response) override;

private:
    bool route(const network::HttpRequest& request, network::HttpResponse& response);
    void control_page(network::HttpResponse& response);
    void refresh_lists(const std::string& body);
    void user_lists(network::HttpResponse& response);
    void add_current_control(const std::string& body);
    void add_win_control(const std::string& body);
    void pop_model_link(network::HttpResponse& response);

    std::shared_ptr<IPtAccessor> store_access_;
    HostInfo models_host_;
    std::shared_ptr<IControllerUtils> page_utils_;
    std::vector<ImportLink> import_links_;
};

// The style sheet or script a target names: its last component after "/" or "\". Throws
// network::HttpError 404 for a target with a ".." component or a name that is not carried.
std::string page_asset_for_target(std::string_view target);

// Throws network::HttpError 429 "Queue Full".
[[noreturn]] void refuse_full_queue();
// Throws network::HttpError 413 "Command Too Long" past max_command_bytes.
void check_command_size(std::string_view text);

}  // namespace velmar::pres_client
