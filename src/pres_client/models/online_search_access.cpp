/*
 * Asks the catalogue for its listing and pictures over HTTP and turns the JSON listing into
 * records. All requests go through fetch, which returns a complete body or throws. fetch_records
 * lets the exception through for callers that show a reason, while get_records and get_image log
 * it and return nothing.
 */
#include "pres_client/models/online_search_access.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "pres_client/models/model_download.hpp"
#include "pres_client/common/pres_logger.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace velmar::pres_client {

// An entry with img_path "a.png" and res_path "a.zip" gives {"a.png", "a.png", "a.zip"}. A missing
// or non-text field throws, so one bad entry fails the whole listing.
std::vector<SearchRecord> parse_catalogue(std::string_view body) {
    const nlohmann::json answer = nlohmann::json::parse(body);
    std::vector<SearchRecord> records;
    // A bare null counts as an empty catalogue, not as an error.
    if (answer.is_null()) return records;
    for (const auto& entry : answer) {
        std::string image = entry.at("img_path").get<std::string>();
        std::string package = entry.at("res_path").get<std::string>();
        records.push_back({image, image, std::move(package)});
    }
    return records;
}

std::string OnlineSearchAccess::fetch(const std::string& target) {
    network::client::NetworkContext network;
    auto client = network::client::create_http_client(network, endpoint_.host, endpoint_.port, endpoint_.https_, 11,
                                                      std::nullopt, timeouts_);
    if (!client) throw std::runtime_error(fmt::format("No Connection to {}:{}", endpoint_.host, endpoint_.port));
    std::string body;
    const bool complete = client->download(target, [&body](const network::client::h_client::ChunckInfo& info,
                                                           std::string_view bytes) {
        // The sum is checked as well because the announced length may be 0 or too small.
        if (info.total_bytes > max_catalogue_reply_bytes || body.size() + bytes.size() > max_catalogue_reply_bytes)
            throw std::runtime_error("Catalogue Answer Too Large");
        body.append(bytes);
    });
    // Whatever was gathered from a broken or refused answer is dropped here.
    if (!complete) throw std::runtime_error(fmt::format("Request {} Failed with Status {}", target, client->last_status()));
    return body;
}

std::vector<SearchRecord> OnlineSearchAccess::fetch_records() {
    pres_client_logger()->info("Connecting Via {} {} {}", endpoint_.host, endpoint_.port, endpoint_.https_);
    return parse_catalogue(fetch(endpoint_.prefix.value_or("") + "/get_3d_assets"));
}

// An empty result may mean a failure or a catalogue without models; fetch_records tells them
// apart.
std::vector<SearchRecord> OnlineSearchAccess::get_records() {
    try {
        return fetch_records();
    } catch (const std::exception& e) {
        pres_client_logger()->info("Exception {}", e.what());
        return {};
    }
}

std::string OnlineSearchAccess::get_image(std::string_view name) {
    try {
        // The name is encoded as one segment: "a b.png" is asked for as "/images/a%20b.png" after
        // the prefix.
        return fetch(fmt::format("{}/images/{}", endpoint_.prefix.value_or(""), encode_request_key(name)));
    } catch (const std::exception& e) {
        pres_client_logger()->info("Exception {}", e.what());
        return {};
    }
}

// The callback runs within this call, and what it throws reaches the caller.
void OnlineSearchAccess::select_download(std::string_view name) {
    if (on_click_) on_click_(name);
}

}  // namespace velmar::pres_client
