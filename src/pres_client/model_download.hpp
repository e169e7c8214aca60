#pragma once
// The download of one model package from a catalogue endpoint, on a thread of its own.
#include "pres_client/present_client.hpp"
#include "pres_client/remote_types.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::pres_client {

// Packages are held in memory whole; a larger body is refused.
inline constexpr std::uint64_t max_package_bytes = 512ull * 1024 * 1024;

struct DownloadJob {
    HostInfo host;
    std::string name;
    std::shared_ptr<IProgress> progress;
};

// Throws std::invalid_argument "{what} Not Usable in a Request" for a key holding white space or
// control characters, which would break the request line. Keys are otherwise sent unchanged.
void check_request_key(std::string_view key, std::string_view what);

// "{prefix}/dw_resources/{name}". Throws std::invalid_argument for a name holding white space or
// control characters, which would break the request line.
std::string package_target(const HostInfo& host, std::string_view name);

// The body of a download thread: reports each chunk to the job's receiver and hands it the whole
// package. A failure (no client, a network error, an answer that is not a complete 2xx reply, a
// body over max_package_bytes, a receiver that throws) is logged as "Exception {}" and ends the
// download without a package. Never throws.
void download_model_package(std::unique_ptr<DownloadJob> job);

// Starts download_model_package on a detached thread; the thread library's error reaches the caller.
void start_package_download(std::unique_ptr<DownloadJob> job);

}  // namespace velmar::pres_client
