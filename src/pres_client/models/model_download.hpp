#pragma once
// The download of one model package from a catalogue endpoint, on a thread of its own.
#include "pres_client/common/present_client.hpp"
#include "pres_client/common/remote_types.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmar::pres_client {

// Packages are held in memory whole; a larger body is refused.
inline constexpr std::uint64_t max_package_bytes = 512ull * 1024 * 1024;

struct DownloadJob {
    HostInfo host;
    std::string name;
    std::shared_ptr<IProgress> progress;
    // When set and true, the download stops at its next chunk with "Download Cancelled".
    std::shared_ptr<const std::atomic<bool>> cancelled = {};
};

// `key` as one path segment of a request: every byte but letters, digits, "-", "_", "." and "~"
// percent-encoded ("/", "?", "#", "%", blanks, control characters), and a key of dots alone fully
// encoded, so a key never climbs, splits or ends the path.
std::string encode_request_key(std::string_view key);
// A path segment as the browser sent it, every "%XX" decoded once; none for a "%" not followed by
// two hexadecimal digits.
std::optional<std::string> decode_request_key(std::string_view segment);

// "{prefix}/dw_resources/{name}", the name encoded as above.
std::string package_target(const HostInfo& host, std::string_view name);

// The endpoint to download an online model link from: the configured catalogue, when the link
// names its host and the catalogue is reached over HTTPS; none for any other host or for a
// catalogue without TLS. The link's port and prefix are not taken: only the key comes from the peer.
std::optional<HostInfo> catalogue_for_link(const HostInfo& link_host, const HostInfo& catalogue);

// The body of a download thread: reports each chunk to the job's receiver and hands it the whole
// package. A failure (no client, a network error, an answer that is not a complete 2xx reply, a
// body over max_package_bytes, a receiver that throws) is logged as "Exception {}", ends the
// download without a package and is handed to the receiver's on_failure. Never throws.
void download_model_package(std::unique_ptr<DownloadJob> job);

// Package downloads on threads of their own, each ended before its owner goes: the destructor
// cancels those still running (they stop at their next chunk, or when a read's deadline passes)
// and joins them.
class PackageDownloads {
public:
    PackageDownloads() = default;
    ~PackageDownloads();
    PackageDownloads(const PackageDownloads&) = delete;
    PackageDownloads& operator=(const PackageDownloads&) = delete;

    // Runs download_model_package on a new thread; the thread library's error reaches the caller.
    void download_package(HostInfo host, std::string name, std::shared_ptr<IProgress> progress);

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::mutex mutex_;
    std::vector<Running> running_;
};

}  // namespace velmar::pres_client
