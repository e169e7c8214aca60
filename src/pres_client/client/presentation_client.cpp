#include "pres_client/client/presentation_client.hpp"

#include "pres_client/client/local_resources.hpp"
#include "pres_client/models/model_download.hpp"
#include "pres_client/common/pres_logger.hpp"

#include <filesystem>

namespace velmar::pres_client::impl {

PresentClient::PresentClient(std::string_view prefix, std::string_view host, std::string_view port,
                             std::chrono::milliseconds poll_interval, bool https,
                             const std::shared_ptr<IPresentQuery>& query)
    : connection_(std::make_unique<ClientConnection>(std::string(prefix), std::string(host), std::string(port), https)),
      poll_interval_(poll_interval),
      query_(query) {
    running_ = true;
    init();
    if (!query_) return;
    try {
        upload_thread_ = std::thread([this] { upload_local_resources(*query_, *connection_, running_); });
    } catch (...) {
        stop();
        throw;
    }
}

PresentClient::~PresentClient() {
    stop();
    if (upload_thread_.joinable()) upload_thread_.join();
}

void PresentClient::stop() {
    {
        std::lock_guard lock(wake_lock_);
        running_ = false;
    }
    wake_.notify_all();
    if (loop_task_.valid()) loop_task_.wait();
}

void PresentClient::init() {
    running_ = true;
    polling_ = true;
    loop_task_ = std::async(std::launch::async, [this] { client_loop(); });
    pres_client_logger()->info("Lauching Async Mobile Connect");
}

bool PresentClient::sleep_until(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(wake_lock_);
    wake_.wait_until(lock, until, [this] { return !running_; });
    return running_;
}

void PresentClient::client_loop() {
    using clock = std::chrono::steady_clock;
    // A failed cycle (the server busy, out of descriptors, the network gone) is tried again later:
    // the phone's taps wait in the server's queues until a poll reaches them.
    int failures = 0;
    auto start = clock::now();
    while (running_) {
        try {
            connection_->poll();
            check_download_button_link();
            if (failures > 0) {
                pres_client_logger()->info("Mobile Connect Polling Resumed after {} Failures", failures);
                std::lock_guard lock(problem_lock_);
                problem_.clear();
            }
            failures = 0;
            start += poll_interval_;
        } catch (const std::exception& e) {
            ++failures;
            if (failures == 1) pres_client_logger()->error("Mobile Connect Polling Failed {}", e.what());
            if (failures == failures_reported) {
                std::lock_guard lock(problem_lock_);
                problem_ = e.what();
            }
            const auto wait = std::min<std::chrono::milliseconds>(poll_interval_ * (1ll << std::min(failures, 10)), longest_retry);
            start = clock::now() + wait;
        }
        if (!sleep_until(start)) break;
        start = clock::now();
    }
    polling_ = false;
}

void PresentClient::check_download_button_link() {
    if (auto link = connection_->pop_model_link(); link && query_) {
        const std::string bytes = read_local_resource(std::filesystem::path(query_->models_folder()), *link);
        auto package = std::make_unique<ModelPackage>();
        package->name = *link;
        const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
        package->data.assign(first, first + bytes.size());
        if (auto progress = query_->make_progress()) progress->on_package(std::move(package));
    }
    if (auto online = connection_->pop_online_link(); online && query_) {
        // The peer names the host; the package comes only from the configured catalogue.
        const auto catalogue = catalogue_for_link(online->host, query_->models_host());
        if (!catalogue) {
            pres_client_logger()->error("Model Link {} to {}:{} Refused", online->link, online->host.host, online->host.port);
            return;
        }
        downloads_.download_package(*catalogue, online->link, query_->make_progress());
    }
}

void PresentClient::sync_lists(const NameVector& jump, const NameVector& move, const NameVector& slowmo) {
    connection_->sync_lists(jump, move, slowmo);
}

void PresentClient::sync_jump_and_slowmo(const NameVector& jump, const NameVector& slowmo) {
    connection_->sync_jump_and_slowmo(jump, slowmo);
}

void PresentClient::sync_with_windows(const NameVector& windows, const NameVector& jump, const NameVector& move,
                                      const NameVector& slowmo) {
    connection_->sync_with_windows(windows, jump, move, slowmo);
}

std::deque<CurrentControl> PresentClient::take_controls() { return connection_->take_controls(); }

std::deque<WinControl> PresentClient::take_win_controls() { return connection_->take_win_controls(); }

std::string PresentClient::browser_text() { return connection_->browser_text(); }

std::string PresentClient::connection_problem() {
    std::lock_guard lock(problem_lock_);
    return problem_;
}

}  // namespace velmar::pres_client::impl
