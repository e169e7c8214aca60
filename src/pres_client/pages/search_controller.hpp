#pragma once
// The phone's 3D-model import page over one search source: the grid of models, their preview
// images, and the download choice. Targets arrive without the connection's id segment.
#include "network/path_route_handler.hpp"
#include "pres_client/pages/controller_utils.hpp"
#include "pres_client/common/search_access.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::pres_client {

class SearchController : public network::HttpPathRouteHandler {
public:
    // Serves "/{name}_3D_Import" and "/{name}_res/{res_path}"; other targets are not handled.
    SearchController(std::string_view name, std::shared_ptr<ISearchAccess> access,
                     std::shared_ptr<IControllerUtils> utils);

private:
    void init_urls();

    std::string name_;
    std::shared_ptr<ISearchAccess> access_;
    std::shared_ptr<IControllerUtils> utils_;
};

// The search page template carried by the program.
std::string search_page_template();

}  // namespace velmar::pres_client
