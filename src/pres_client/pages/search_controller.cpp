#include "pres_client/pages/search_controller.hpp"

#include "network/http_error.hpp"
#include "pres_client/models/model_download.hpp"
#include "pres_client/pages/embedded_pages.hpp"
#include "utils/files/path_names.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace velmar::pres_client {

namespace {

// `path` without `suffix` when it has at least four characters and ends in it, byte for byte.
std::optional<std::string_view> strip_suffix(std::string_view path, std::string_view suffix) {
    if (path.size() < 4 || !path.ends_with(suffix)) return std::nullopt;
    return path.substr(0, path.size() - suffix.size());
}

}  // namespace

std::string search_page_template() { return embedded::search_page_html(); }

SearchController::SearchController(std::string_view name, std::shared_ptr<ISearchAccess> access,
                                   std::shared_ptr<IControllerUtils> utils)
    : name_(name), access_(std::move(access)), utils_(std::move(utils)) {
    init_urls();
}

void SearchController::init_urls() {
    register_paths_routes_template(
        GET, fmt::format("/{}_3D_Import", name_),
        HandlerFn([access = access_, name = name_, utils = utils_](const network::HttpRequest&,
                                                                     network::HttpResponse& response) {
            nlohmann::json data;
            // Keys are folder names: encoded, so that a blank, "#" or "%" stays part of the link.
            for (const SearchRecord& record : access->get_records()) {
                data["records"].push_back(
                    {{"img_url", record.has_image ? fmt::format("{}_res/{}.png", name, encode_request_key(record.image_name)) : ""},
                     {"download_url", fmt::format("{}_res/{}.pkg", name, encode_request_key(record.package_name))},
                     {"download_name", record.title}});
            }
            response.body() = utils->page_from_string(search_page_template())->render_page(data);
            response.result(boost::beast::http::status::ok);
        }));
    register_paths_routes_template(
        GET, fmt::format("/{}_res/{{res_path}}", name_),
        ParamsHandlerFn([access = access_, utils = utils_](const network::HttpRequest&, network::HttpResponse& response,
                                                            network::RouteParams&& params) {
            // Decoded once, here; what it names must stay one plain name.
            const auto decoded = decode_request_key(params["res_path"]);
            if (!decoded || !utils::is_plain_file_name(*decoded))
                throw network::HttpError(boost::beast::http::status::not_found, "Not Found");
            const std::string_view path = *decoded;
            if (auto image = strip_suffix(path, ".png")) {
                response.body() = access->get_image(*image);
            } else if (auto package = strip_suffix(path, ".pkg")) {
                access->select_download(*package);
                response.body() = utils->page_from_string(search_page_template())->render_page(nlohmann::json());
            }
            response.result(boost::beast::http::status::ok);
        }));
}

}  // namespace velmar::pres_client
