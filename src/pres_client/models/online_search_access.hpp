#pragma once
// The model catalogue endpoint as a search source: its listing and preview images; its package
// downloads are in model_download.hpp. Every call makes its own connection.
#include "network/http_client.hpp"
#include "pres_client/common/present_client.hpp"
#include "pres_client/common/remote_types.hpp"
#include "pres_client/common/search_access.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::pres_client {

// Catalogue answers are read in memory whole.
inline constexpr std::uint64_t max_catalogue_reply_bytes = 32ull * 1024 * 1024;
// A listing or an image is asked for while a phone waits: a catalogue that does not answer gives
// up soon.
inline constexpr network::client::ClientTimeouts catalogue_timeouts{std::chrono::seconds(5), std::chrono::seconds(10)};

class OnlineSearchAccess : public ISearchAccess {
public:
    using DownloadClick = std::function<void(std::string_view)>;

    explicit OnlineSearchAccess(const HostInfo& endpoint,
                                const network::client::ClientTimeouts& timeouts = catalogue_timeouts)
        : endpoint_(endpoint), timeouts_(timeouts) {}

    // {"img_path", "img_path", "res_path"} per catalogue entry, in order; empty after any failure.
    std::vector<SearchRecord> get_records() override;
    // The same, throwing std::exception with the reason when the catalogue cannot be read.
    std::vector<SearchRecord> fetch_records();
    // The image's bytes as answered; empty after any failure.
    std::string get_image(std::string_view name) override;
    // Hands the key to the download-click callback, when one is set.
    void select_download(std::string_view name) override;
    std::string get_name() override { return "Online Search Controller"; }

    void set_download_click_callback(DownloadClick callback) { on_click_ = std::move(callback); }

    const HostInfo& endpoint() const { return endpoint_; }

private:
    std::string fetch(const std::string& target);

    DownloadClick on_click_;
    HostInfo endpoint_;
    network::client::ClientTimeouts timeouts_;
};

// The catalogue answer's records; throws nlohmann::json::exception on a malformed answer.
std::vector<SearchRecord> parse_catalogue(std::string_view body);

}  // namespace velmar::pres_client
