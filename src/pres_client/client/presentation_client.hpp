#pragma once
// The client half of the phone remote: connects to one remote-control endpoint, polls the phone's
// commands and model choices on a loop task, and uploads the local models once.
#include "pres_client/client/client_connection.hpp"
#include "pres_client/common/present_client.hpp"
#include "pres_client/models/model_download.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace velmar::pres_client::impl {

class PresentClient : public IPresentClient {
public:
    // Connects first; the connection's failures leave the constructor. Without a query no models
    // are uploaded and chosen model links are dropped.
    PresentClient(std::string_view prefix, std::string_view host, std::string_view port,
                  std::chrono::milliseconds poll_interval, bool https, const std::shared_ptr<IPresentQuery>& query);
    // Stops the loop (a sleeping cycle is woken) and waits for it and for the upload thread.
    ~PresentClient() override;
    PresentClient(const PresentClient&) = delete;
    PresentClient& operator=(const PresentClient&) = delete;

    void sync_lists(const NameVector& jump, const NameVector& move, const NameVector& slowmo) override;
    void sync_jump_and_slowmo(const NameVector& jump, const NameVector& slowmo) override;
    void sync_with_windows(const NameVector& windows, const NameVector& jump, const NameVector& move,
                           const NameVector& slowmo) override;
    void reserved_3() override {}
    std::deque<CurrentControl> take_controls() override;
    std::deque<WinControl> take_win_controls() override;
    std::string browser_text() override;
    std::string connection_problem() override;

    ClientConnection& connection() { return *connection_; }
    // False once the loop has ended (stopped).
    bool polling() const { return polling_; }
    // A poll that fails is tried again after this, doubled for each failure in a row up to the
    // last; after `failures_reported` in a row the failure is the connection's problem.
    static constexpr std::chrono::milliseconds longest_retry{5000};
    static constexpr int failures_reported = 3;

private:
    void init();
    void client_loop();
    void check_download_button_link();
    void stop();
    // Waits until `until` or stop; false when stopped.
    bool sleep_until(std::chrono::steady_clock::time_point until);

    std::unique_ptr<ClientConnection> connection_;
    std::chrono::milliseconds poll_interval_;
    std::future<void> loop_task_;
    std::atomic<bool> running_{false};
    std::atomic<bool> polling_{false};
    std::shared_ptr<IPresentQuery> query_;
    std::mutex wake_lock_;
    std::condition_variable wake_;
    std::thread upload_thread_;
    mutable std::mutex problem_lock_;
    std::string problem_;
    // Last, so the downloads end first, after the loop that starts them has stopped.
    PackageDownloads downloads_;
};

}  // namespace velmar::pres_client::impl
