/*
 * Fetches a model package into memory on a worker thread and hands it to a receiver.
 * PackageDownloads starts the thread, download_model_package runs fetch on it and turns what fetch
 * throws into a failure report. One cancel flag is shared by all jobs of an owner, while a done
 * flag per thread tells when it can be joined without a long wait. The key functions turn names
 * into path segments and back.
 */
#include "pres_client/models/model_download.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "pres_client/common/pres_logger.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <thread>

namespace velmar::pres_client {

namespace {

// Either hands over the whole package or throws; it reports no failure itself, which is left to
// download_model_package.
void fetch(DownloadJob& job) {
    // A job cancelled before its thread got going opens no connection.
    if (job.cancelled && *job.cancelled) throw std::runtime_error("Download Cancelled");
    const std::string target = package_target(job.host, job.name);
    network::client::NetworkContext network;
    auto client = network::client::create_http_client(network, job.host.host, job.host.port, job.host.https_, 11,
                                                      std::nullopt);
    if (!client) throw std::runtime_error(fmt::format("No Connection to {}:{}", job.host.host, job.host.port));
    pres_client_logger()->info("Connecting");

    auto package = std::make_unique<ModelPackage>();
    package->name = job.name;
    const bool complete = client->download(target, [&](const network::client::h_client::ChunckInfo& info,
                                                       std::string_view bytes) {
        if (job.cancelled && *job.cancelled) throw std::runtime_error("Download Cancelled");
        // The announced length refuses a large package before its bytes are gathered; the running
        // sum covers a reply that announces none (0) or sends more than it said. Exactly
        // max_package_bytes still passes.
        if (info.total_bytes > max_package_bytes || package->data.size() + bytes.size() > max_package_bytes)
            throw std::runtime_error(fmt::format("Package {} Larger than {} bytes", job.name, max_package_bytes));
        // Without an announced length there is no share to show.
        const float percent = info.total_bytes == 0 ? 0.0f
                                                    : static_cast<float>(info.received_bytes) * 100.0f /
                                                          static_cast<float>(info.total_bytes);
        // Called before the chunk is stored; 50 of 200 bytes received reports 25. A receiver that
        // throws here ends the download.
        if (job.progress) job.progress->on_progress(ProgressInfo{percent, info.total_bytes});
        const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
        package->data.insert(package->data.end(), first, first + bytes.size());
    });
    // A broken or refused answer is no package: handing it on would import whatever error page came.
    if (!complete)
        throw std::runtime_error(fmt::format("Download of {} Failed with Status {}", job.name, client->last_status()));
    // Ownership passes to the receiver. If on_package throws, the same receiver then gets
    // on_failure.
    if (job.progress) job.progress->on_package(std::move(package));
    pres_client_logger()->info("Copy Done");
}

}  // namespace

// "a b/c.zip" becomes "a%20b%2Fc.zip", ".." becomes "%2E%2E", and an empty key stays empty.
std::string encode_request_key(std::string_view key) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const bool dots_only = !key.empty() && key.find_first_not_of('.') == std::string_view::npos;
    std::string out;
    out.reserve(key.size());
    for (const char c : key) {
        // std::isalnum is undefined for negative values, which a plain char above 0x7f may have.
        // The 0x80 test below keeps out letters that only the current locale knows.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = std::isalnum(byte) || c == '-' || c == '_' || c == '~' || (c == '.' && !dots_only);
        if (plain && byte < 0x80) {
            out += c;
        } else {
            out += '%';
            // The high four bits come first: "/" is 0x2f and gives "%2F".
            out += digits[byte >> 4];
            out += digits[byte & 0x0f];
        }
    }
    return out;
}

// "%252F" gives "%2F", not "/", and "+" stays a plus. The result may hold slashes or control
// characters, so it has to be encoded again before it goes into a path.
std::optional<std::string> decode_request_key(std::string_view segment) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            out += segment[i];
            continue;
        }
        // Both digits must lie inside the segment: "%4" is refused, "%41" gives "A".
        if (i + 2 >= segment.size()) return std::nullopt;
        const int high = hex(segment[i + 1]);
        const int low = hex(segment[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return out;
}

// Takes the name unencoded: an already encoded "a%20b" would go out as "a%2520b".
std::string package_target(const HostInfo& host, std::string_view name) {
    return fmt::format("{}/dw_resources/{}", host.prefix.value_or(""), encode_request_key(name));
}

std::optional<HostInfo> catalogue_for_link(const HostInfo& link_host, const HostInfo& catalogue) {
    // The sizes are compared first because std::equal is given no end for the second range.
    const auto same_host = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    // Without the test for an empty host, a link with no host would match a catalogue that is not
    // configured.
    if (!catalogue.https_ || catalogue.host.empty() || !same_host(link_host.host, catalogue.host)) return std::nullopt;
    return catalogue;
}

void download_model_package(std::unique_ptr<DownloadJob> job) {
    if (!job) return;
    // Holds the reason as a copy, since the exception is gone once its handler ends and on_failure
    // is called after that.
    std::string failure;
    try {
        fetch(*job);
        return;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown";
    }
    pres_client_logger()->info("Exception {}", failure);
    if (!job->progress) return;
    try {
        job->progress->on_failure(failure);
    } catch (const std::exception& e) {
        pres_client_logger()->error("Failure Not Taken {}", e.what());
    }
}

// The flag is set before joining, or the joins would wait for whole packages. The list is swapped
// out so that the mutex is not held while waiting.
PackageDownloads::~PackageDownloads() {
    *cancelled_ = true;
    std::vector<Running> running;
    {
        std::lock_guard lock(mutex_);
        running.swap(running_);
    }
    for (auto& download : running) download.thread.join();
}

void PackageDownloads::download_package(HostInfo host, std::string name, std::shared_ptr<IProgress> progress) {
    auto job = std::make_unique<DownloadJob>(DownloadJob{std::move(host), std::move(name), std::move(progress), cancelled_});
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // Finished downloads are joined here, so a long session keeps no ended threads.
    std::erase_if(running_, [](Running& download) {
        // The flag is the last thing the thread's function sets, so this join waits at most for
        // the thread to wind up.
        if (!*download.done) return false;
        download.thread.join();
        return true;
    });
    // The lambda is mutable so that it can move the job out of its capture; it shares `done` with
    // the entry in running_.
    std::thread thread([job = std::move(job), done]() mutable {
        download_model_package(std::move(job));
        *done = true;
    });
    running_.push_back({std::move(thread), std::move(done)});
}

}  // namespace velmar::pres_client
