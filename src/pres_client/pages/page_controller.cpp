#include "pres_client/pages/page_controller.hpp"

#include "network/http_error.hpp"
#include "pres_client/pages/control_pages.hpp"
#include "pres_client/common/pres_logger.hpp"
#include "pres_client/pages/upload_body.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace velmar::pres_client {

namespace {

namespace http = boost::beast::http;
using nlohmann::json;

bool ends_with(std::string_view text, std::string_view suffix, std::size_t min_size) {
    return text.size() >= min_size && text.ends_with(suffix);
}

void set_json(network::HttpResponse& response, const json& value) {
    response.set(http::field::content_type, "application/json");
    response.body() = value.dump();
}

NameList text_list(const json& body, const char* key) {
    NameList names;
    if (!body.is_object() || !body.contains(key)) return names;
    const json& value = body.at(key);
    if (value.is_null()) return names;
    if (!value.is_array()) throw std::runtime_error(fmt::format("\"{}\" is not a list", key));
    names.reserve(value.size());
    for (const json& item : value) {
        names.push_back(item.get<std::string>());
        check_command_size(names.back());
    }
    return names;
}

// The client gets a short text of ours; the parser's own words go to the log only.
[[noreturn]] void refuse_bad_request(const char* detail) {
    pres_client_logger()->info("Request Body Refused {}", detail);
    throw network::HttpError(http::status::bad_request, "Bad Request");
}

bool is_png(std::string_view bytes) { return bytes.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8)); }

[[noreturn]] void refuse_large_lists() { throw network::HttpError(http::status::payload_too_large, "Lists Too Large"); }

}  // namespace

void refuse_full_queue() { throw network::HttpError(http::status::too_many_requests, "Queue Full"); }

void check_command_size(std::string_view text) {
    if (text.size() > max_command_bytes) throw network::HttpError(http::status::payload_too_large, "Command Too Long");
}

std::string page_asset_for_target(std::string_view target) {
    std::size_t start = 0;
    std::string_view name;
    while (true) {
        const auto sep = target.find_first_of("/\\", start);
        name = target.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        // The pages are carried in memory, but a path that climbs is never a page's address.
        if (name == "..") throw network::HttpError(http::status::not_found, "Not Found");
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    auto text = page_asset(name);
    if (!text) throw network::HttpError(http::status::not_found, "Not Found");
    return std::move(*text);
}

PageController::PageController(std::shared_ptr<IPtAccessor> store_access, HostInfo models_host,
                               std::shared_ptr<IControllerUtils> page_utils, std::vector<ImportLink> import_links)
    : store_access_(std::move(store_access)),
      models_host_(std::move(models_host)),
      page_utils_(std::move(page_utils)),
      import_links_(std::move(import_links)) {}

bool PageController::operator()(const network::HttpRequest& request, network::HttpResponse& response) {
    try {
        return route(request, response);
    } catch (const network::HttpError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        refuse_bad_request(e.what());
    } catch (const std::runtime_error& e) {
        // A body of the wrong shape: a list that is not one, an "index" that is no number, a
        // truncated upload.
        refuse_bad_request(e.what());
    }
}

bool PageController::route(const network::HttpRequest& request, network::HttpResponse& response) {
    const std::string_view target(request.target().data(), request.target().size());
    const bool post = request.method() == http::verb::post;

    if (target == "/") {
        control_page(response);
    } else if (ends_with(target, ".css", 4)) {
        response.set(http::field::content_type, "text/css");
        response.body() = page_asset_for_target(target);
    } else if (ends_with(target, ".js", 3)) {
        response.set(http::field::content_type, "text/javascript");
        response.body() = page_asset_for_target(target);
    } else if (target == "/vosk/refresh_list") {
        refresh_lists(request.body());
    } else if (target == "/vosk/get_user_list") {
        user_lists(response);
    } else if (!post) {
        // The remaining routes take POST only; anything else is an empty 200.
    } else if (target == "/vosk/add_current_control") {
        add_current_control(request.body());
    } else if (target == "/vosk/pop_current_control") {
        const auto control = store_access_->pop_current_control();
        set_json(response, control ? json{{"command", control->command}, {"index", control->index}} : json());
    } else if (target == "/vosk/add_win_control") {
        add_win_control(request.body());
    } else if (target == "/vosk/pop_win_control") {
        const auto control = store_access_->pop_win_control();
        set_json(response, control ? json{{"command", control->command}, {"win_name", control->win_name}} : json());
    } else if (target == "/upload_local_image") {
        auto asset = std::make_unique<UploadedAsset>(decode_upload_body(request.body()));
        // No bytes: a model without a thumbnail; anything else must be the PNG the pages show.
        if (!asset->png.empty() && !is_png(asset->png)) refuse_bad_request("Thumbnail is not a PNG");
        if (!store_access_->add_uploaded_asset(std::move(asset)))
            throw network::HttpError(http::status::insufficient_storage, "Upload Limit Reached");
    } else if (target == "/pop_dwn_link_click") {
        pop_model_link(response);
    } else if (target == "/switch_to_controls") {
        response.set(http::field::location, "/");
    }
    return true;
}

void PageController::control_page(network::HttpResponse& response) {
    json records = json::array();
    for (const auto& [url, label] : import_links_) records.push_back({{"import_url", url}, {"import_str", label}});
    response.set(http::field::content_type, "text/html");
    response.body() = page_utils_->page_from_string(control_page_template())->render_page({{"records", records}});
}

void PageController::refresh_lists(const std::string& body) {
    const json lists = json::parse(body);
    NameList jump = text_list(lists, "cam_positions");
    NameList move = text_list(lists, "move_positions");
    NameList slowmo = text_list(lists, "slowmo_positions");
    if (lists.is_object() && lists.contains("windows")) {
        const json& entries = lists.at("windows");
        if (!entries.is_array() && !entries.is_null()) throw std::runtime_error("\"windows\" is not a list");
        NameList windows;
        for (const json& window : entries) {
            windows.push_back(window.at("win_name").get<std::string>());
            check_command_size(windows.back());
        }
        if (!store_access_->set_lists_and_windows(std::move(jump), std::move(move), std::move(slowmo), windows))
            refuse_large_lists();
    } else if (!store_access_->set_lists(std::move(jump), std::move(move), std::move(slowmo))) {
        refuse_large_lists();
    }
}

void PageController::user_lists(network::HttpResponse& response) {
    const ListsSnapshot lists = store_access_->get_lists();
    json reply;
    for (const auto& name : lists.windows) reply["win_list"].push_back(name);
    for (const auto& name : lists.jump) reply["jump_list"].push_back("jump_" + name);
    for (const auto& name : lists.move) reply["move_list"].push_back("move_" + name);
    for (const auto& name : lists.slowmo) reply["slowmo_list"].push_back("slow_" + name);
    set_json(response, reply);
}

void PageController::add_current_control(const std::string& body) {
    const json control = json::parse(body);
    CurrentControl record{control_index(control.at("index")), control.at("command").get<std::string>()};
    check_command_size(record.command);
    if (!store_access_->add_current_control(record)) refuse_full_queue();
}

void PageController::add_win_control(const std::string& body) {
    const json control = json::parse(body);
    const std::string win_name = control.at("win_name").get<std::string>();
    const std::string command = control.at("command").get<std::string>();
    check_command_size(win_name);
    check_command_size(command);
    if (!store_access_->add_win_control(win_name, command)) refuse_full_queue();
}

void PageController::pop_model_link(network::HttpResponse& response) {
    if (auto link = store_access_->pop_model_link()) {
        set_json(response, json{{"Model_ULink", *link}});
    } else if (auto online = store_access_->pop_online_model_link()) {
        set_json(response, json{{"Online_Model_ULink", *online}, {"host_info", host_info_json(models_host_)}});
    } else {
        set_json(response, json());
    }
}

}  // namespace velmar::pres_client
