/*
 * Runs each job through std::async and wraps its future in a Status shared by the manager's list
 * and the caller. What the job throws stays in the future until wait() takes it.
 */
#include "utils/process/background_task_manager.hpp"

#include <chrono>
#include <future>
#include <vector>

namespace velmar::vosk {

struct BackgroundTaskManager::Impl {
    class Status final : public IStatus {
    public:
        Status(std::string name, std::future<void> run) : name_(std::move(name)), run_(std::move(run)) {}

        std::string name() const override { return name_; }

        bool ready() override {
            // Waiting on a future without state is undefined, so a consumed one is turned into an
            // exception first.
            check_state();
            return run_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }

        void wait() override {
            check_state();
            run_.get();
        }

    private:
        void check_state() const {
            if (!run_.valid()) throw std::future_error(std::future_errc::no_state);
        }

        std::string name_;
        std::future<void> run_;  // an async launch's future: its last owner waits for the job
    };

    // Entries stay after their job has ended, consumed ones included.
    std::vector<std::shared_ptr<Status>> tasks;
};

BackgroundTaskManager::BackgroundTaskManager() : impl_(std::make_unique<Impl>()) {}

// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
BackgroundTaskManager::~BackgroundTaskManager() = default;

std::shared_ptr<BackgroundTaskManager::IStatus> BackgroundTaskManager::add_task(std::string_view name,
                                                                                std::function<void()> job) {
    // The async policy forces a thread at once; a deferred job would start only in wait(), and
    // ready() would stay false. If no thread can start, this throws and nothing is listed.
    auto status = std::make_shared<Impl::Status>(std::string(name), std::async(std::launch::async, std::move(job)));
    impl_->tasks.push_back(status);
    return status;
}

}  // namespace velmar::vosk
