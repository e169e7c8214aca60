#pragma once
// Fakes of what the owner of a phone-remote client supplies, and waiting for a condition.
#include "pres_client/common/present_client.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmar::test {

// Checks `condition` every few milliseconds until it holds or `limit` passes.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Keeps every report and package it receives, and on which thread.
class RecordingProgress final : public pres_client::IProgress {
public:
    void on_progress(const pres_client::ProgressInfo& info) override {
        std::lock_guard lock(mutex);
        progress.push_back(info);
    }
    void on_package(std::unique_ptr<pres_client::ModelPackage> package) override {
        std::lock_guard lock(mutex);
        package_thread = std::this_thread::get_id();
        packages.push_back(std::move(*package));
    }
    void on_failure(const std::string& reason) override {
        std::lock_guard lock(mutex);
        failures.push_back(reason);
    }
    std::size_t package_count() {
        std::lock_guard lock(mutex);
        return packages.size();
    }

    std::mutex mutex;
    std::vector<pres_client::ProgressInfo> progress;
    std::vector<pres_client::ModelPackage> packages;
    std::vector<std::string> failures;
    std::thread::id package_thread;
};

class FakeQuery final : public pres_client::IPresentQuery {
public:
    pres_client::HostInfo models_host() override { return host; }
    std::string models_folder() override { return folder; }
    std::shared_ptr<pres_client::IProgress> make_progress() override { return progress; }

    pres_client::HostInfo host{"models.example", "443", true, "/vosk_mobile_present_models"};
    std::string folder;
    std::shared_ptr<RecordingProgress> progress = std::make_shared<RecordingProgress>();
};

}  // namespace velmar::test
