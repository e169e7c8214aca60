#pragma once
// What joins the phone-remote client to its owner: the client as the owner drives it, what the
// owner answers the client, and the receiver of one downloaded model package.
#include "pres_client/common/remote_types.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velmar::pres_client {

struct ProgressInfo {
    float percent = 0.0f;  // received bytes × 100 / total bytes
    std::uint64_t total = 0;
};

struct ModelPackage {
    std::string name;  // the link that named the package
    std::vector<std::byte> data;
};

class IProgress {
public:
    virtual ~IProgress() = default;
    // Once per received chunk of a download.
    virtual void on_progress(const ProgressInfo& info) = 0;
    // The finished package; called on the thread that fetched it.
    virtual void on_package(std::unique_ptr<ModelPackage> package) = 0;
    // The download ended without a package, for `reason`; called instead of on_package.
    virtual void on_failure(const std::string& reason) { (void)reason; }
};

class IPresentQuery {
public:
    virtual ~IPresentQuery() = default;
    // The model catalogue endpoint.
    virtual HostInfo models_host() = 0;
    // The folder of the local model packages.
    virtual std::string models_folder() = 0;
    virtual std::shared_ptr<IProgress> make_progress() = 0;
};

using NameVector = std::vector<std::string>;

class IPresentClient {
public:
    virtual ~IPresentClient() = default;
    virtual void sync_lists(const NameVector& jump, const NameVector& move, const NameVector& slowmo) = 0;
    virtual void sync_jump_and_slowmo(const NameVector& jump, const NameVector& slowmo) = 0;
    virtual void sync_with_windows(const NameVector& windows, const NameVector& jump, const NameVector& move,
                                   const NameVector& slowmo) = 0;
    // Kept for the interface's layout; no caller uses them.
    virtual void reserved_1() {}
    virtual void reserved_2() {}
    virtual void reserved_3() = 0;
    // Every queued record, oldest first; the queue is empty afterwards.
    virtual std::deque<CurrentControl> take_controls() = 0;
    virtual std::deque<WinControl> take_win_controls() = 0;
    // "Connect on Online at {}://{}:{}{}/ through Browser", filled in.
    virtual std::string browser_text() = 0;
    // Why the remote has not been reached for a while (the polls keep retrying); empty while it
    // answers.
    virtual std::string connection_problem() { return {}; }
};

}  // namespace velmar::pres_client
