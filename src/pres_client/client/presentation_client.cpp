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

void PresentClient::client_loop() {
    using clock = std::chrono::steady_clock;
    try {
        auto start = clock::now();
        while (running_) {
            connection_->poll();
            check_download_button_link();
            start += poll_interval_;
            std::unique_lock lock(wake_lock_);
            wake_.wait_until(lock, start, [this] { return !running_; });
            lock.unlock();
            start = clock::now();
        }
    } catch (const std::exception& e) {
        // The loop is not restarted: the connection keeps what it queued and its slots still work.
        pres_client_logger()->error("Mobile Connect Polling Ended {}", e.what());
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
        start_package_download(std::make_unique<DownloadJob>(DownloadJob{*catalogue, online->link, query_->make_progress()}));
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

}  // namespace velmar::pres_client::impl
