/*
 * Answers the phone's requests: one target creates a connection, and in the others the first path
 * segment names one. The rest of the target is offered to the local model search, then the online
 * search, then the control pages, until one takes it. Controllers are built anew for each request,
 * so what lasts between requests is in the registry, guarded by lock_. That lock is let go around
 * the online search, which may wait on the network.
 */
#include "pres_client/pages/base_controller.hpp"

#include "network/http_error.hpp"
#include "pres_client/pages/controller_utils.hpp"
#include "pres_client/models/online_search_access.hpp"
#include "pres_client/common/pres_logger.hpp"
#include "pres_client/pages/search_controller.hpp"
#include "pres_client/pages/stored_access_search.hpp"
#include "pres_client/pages/page_controller.hpp"
#include "pres_client/common/target_path.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace velmar::pres_client {

namespace http = boost::beast::http;

BaseController::BaseController(HostInfo catalogue, std::optional<std::string> url_prefix, ConnectionRegistry::Clock clock,
                               const network::client::ClientTimeouts& catalogue_wait)
    : registry_(std::move(clock)),
      catalogue_(std::move(catalogue)),
      url_prefix_(std::move(url_prefix)),
      catalogue_wait_(catalogue_wait) {}

// With base "/7", a link starting <a href="/x becomes <a href="/7/x. The base carries no closing
// slash, as one is added here.
TextReplacements BaseController::link_rewrites(const std::string& base) {
    return {{"<a href=\"/", fmt::format("<a href=\"{}/", base)}, {"<img src=\"/", fmt::format("<img src=\"{}/", base)}};
}

// Prefix "/remote" and id 7 give the base "/remote/7"; the prefix is used as it stands, so its
// leading slash must be part of it.
TextReplacements BaseController::connection_rewrites(const std::string& id_text) const {
    return link_rewrites(url_prefix_ ? fmt::format("{}/{}", *url_prefix_, id_text) : "/" + id_text);
}

// Leaves out the id, unlike connection_rewrites: the import links handed to the control pages
// already begin with it.
TextReplacements BaseController::prefix_rewrites() const {
    return url_prefix_ ? link_rewrites(*url_prefix_) : TextReplacements{};
}

// False means that the target names no live connection or that no controller took it; the response
// is then left to the caller.
bool BaseController::operator()(const network::HttpRequest& request, network::HttpResponse& response) {
    const std::string_view target(request.target().data(), request.target().size());
    if (target == "/Create_New_Connection") {
        std::optional<std::string> id;
        {
            std::lock_guard lock(lock_);
            id = registry_.new_connection();
        }
        if (!id) throw network::HttpError(http::status::service_unavailable, "Too Many Connections");
        response.set(http::field::content_type, "application/json");
        response.body() = nlohmann::json{{"url", *id}}.dump();
        response.result(http::status::ok);
        return true;
    }

    // A copy, because the request is const and the controllers expect targets without the id.
    network::HttpRequest inner = request;
    // The pages take no query: QR readers and link shorteners add one to the phone's address.
    const std::string rest = cut_first_segment(target);
    // "/7/Local_3D_Import?x=1" arrives as "/Local_3D_Import". Without a "?", find gives npos and
    // substr keeps the whole text.
    inner.target(std::string_view(rest).substr(0, rest.find('?')));
    const auto id = first_segment(target);
    if (!id) return false;

    // The connection's model search pages take their targets first; what they leave goes to the
    // control pages.
    {
        std::lock_guard lock(lock_);
        // Must come before store(), which throws for an unknown id. Taking the store also renews
        // the connection's idle time.
        if (!registry_.has(*id)) return false;
        SearchController local("Local", std::make_shared<StoredAccessSearch>(registry_.store(*id)),
                               std::make_shared<ControllerUtils>(connection_rewrites(*id)));
        if (local(inner, response)) return true;
    }

    // Called without lock_, so a slow catalogue does not hold up other phones, and because the
    // click callback takes the lock itself.
    if (online_search(*id, inner, response)) return true;

    std::lock_guard lock(lock_);
    // Asked again, since another request may have swept out the connection while the lock was
    // free.
    if (!registry_.has(*id)) return false;
    auto utils = std::make_shared<ControllerUtils>(prefix_rewrites());
    std::vector<ImportLink> links{{fmt::format("{}/Local_3D_Import", *id), "Local 3D Models"},
                                  {fmt::format("{}/Online_3D_Import", *id), "Online 3D Models"}};
    PageController pages(registry_.accessor(*id), catalogue_, std::move(utils), std::move(links));
    return pages(inner, response);
}

// Returns false for targets it leaves to the control pages; a request over the limits is thrown as
// an HttpError.
bool BaseController::online_search(const std::string& id, const network::HttpRequest& inner,
                                   network::HttpResponse& response) {
    // Only the online model pages wait on the network; every other target passes untouched.
    const std::string_view target(inner.target().data(), inner.target().size());
    if (!target.starts_with("/Online_")) return false;
    if (catalogue_.host.empty()) {
        // Nothing to ask: the phone is told so, rather than shown an empty page that looks like
        // "no models".
        if (target != "/Online_3D_Import") throw network::HttpError(http::status::not_found, "Not Found");
        // The links on this page need the connection's id as well, so that they lead back to the
        // same phone session.
        ControllerUtils utils(connection_rewrites(id));
        response.set(http::field::content_type, "text/html");
        response.body() =
            utils.page_from_string(search_page_template())->render_page({{"message", no_catalogue_message}});
        response.result(http::status::ok);
        return true;
    }
    // A thumbnail waits within its own bound; a chosen model's link asks the catalogue nothing.
    const bool image = target.starts_with("/Online_res/") && target.ends_with(".png");
    // "/Online_res/a.png" counts as an image, "/Online_3D_Import" as a search, and
    // "/Online_res/a.zip" as neither.
    const bool waits = image || !target.starts_with("/Online_res/");
    // Gives the place back on every way out, exceptions included. A null count means that nothing
    // was taken.
    struct Waiting {
        std::atomic<int>* count;
        ~Waiting() {
            if (count) --*count;
        }
    } waiting{waits ? (image ? &online_images_ : &online_searches_) : nullptr};
    // Counting before comparing keeps two requests from both taking the last place. A refused
    // request has been counted too, and the guard, already built, takes it off again.
    if (waiting.count && ++*waiting.count > (image ? max_online_images : max_online_searches))
        throw network::HttpError(http::status::service_unavailable,
                                 image ? "Too Many Online Images" : "Too Many Online Searches");

    auto online_access = std::make_shared<OnlineSearchAccess>(catalogue_, catalogue_wait_);
    // Captures id by reference, so the callback must not outlive this call; it runs while the
    // controller below handles the request.
    online_access->set_download_click_callback([this, &id](std::string_view link) {
        check_command_size(link);
        {
            std::lock_guard lock(lock_);
            // The connection may have expired in the meantime; the chosen link is then dropped
            // without an error.
            if (!registry_.has(id)) return;
            RemoteStore& store = registry_.store(id);
            if (!queue_model_link(store, store.online_model_links, std::string(link))) refuse_full_queue();
        }
        pres_client_logger()->debug("Online Search Model Link Click {}", link);
    });
    SearchController online("Online", online_access, std::make_shared<ControllerUtils>(connection_rewrites(id)));
    return online(inner, response);
}

}  // namespace velmar::pres_client
