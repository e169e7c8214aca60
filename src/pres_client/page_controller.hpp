#pragma once
// The control pages and remote-control routes of one phone-remote connection. Every answer is a
// 200 (the server's default); JSON replies are compact; an empty queue answers "null".
#include "network/request_handler.hpp"
#include "pres_client/controller_utils.hpp"
#include "pres_client/remote_store.hpp"
#include "pres_client/remote_types.hpp"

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

    // Targets arrive without the connection's id segment. Always true; a malformed body or an
    // unknown style sheet or script throws, and the request gets no reply.
    bool operator()(const network::HttpRequest& request, network::HttpResponse& response) override;

private:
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
// std::runtime_error for a target with a ".." component or a name that is not carried.
std::string page_asset_for_target(std::string_view target);

}  // namespace velmar::pres_client
