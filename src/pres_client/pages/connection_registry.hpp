#pragma once
// The local server's table of phone-remote connections: each has a random 128-bit id that only
// its own pages and desktop client know, and one store; a connection that no request touched for
// 900 s is dropped with everything queued in it.
#include "pres_client/pages/remote_store.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::pres_client {

class ConnectionRegistry {
public:
    // Steady-clock nanoseconds; replaceable so idle expiry can be tested without waiting.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t idle_limit_ns = 900'000'000'000;
    static constexpr std::size_t max_connections = 32;

    explicit ConnectionRegistry(Clock clock = {});

    // The new connection's id: 32 lowercase hexadecimal digits of a random 128-bit number. None
    // when max_connections are live (idle ones are dropped first).
    std::optional<std::string> new_connection();
    // Drops idle connections, then tells whether `id_text` is exactly a live id.
    bool has(std::string_view id_text);
    // The connection's store, marked used now; throws std::out_of_range for an unknown id.
    RemoteStore& store(std::string_view id_text);
    std::unique_ptr<IPtAccessor> accessor(std::string_view id_text);
    std::size_t size() const { return connections_.size(); }
    const UploadBudget& upload_budget() const { return budget_; }
    // The lists' and queues' bytes of all connections.
    const ByteBudget& queue_budget() const { return queue_budget_; }

private:
    struct Entry {
        std::unique_ptr<RemoteStore> store;
        std::int64_t last_access;
    };

    void drop_idle();

    std::map<std::string, Entry, std::less<>> connections_;
    UploadBudget budget_;
    ByteBudget queue_budget_{.limit = max_queued_bytes};
    Clock clock_;
};

}  // namespace velmar::pres_client
