#pragma once
// The local server's table of phone-remote connections: ids from 1, one store each; a connection
// that no request touched for 900 s is dropped with everything queued in it.
#include "pres_client/remote_store.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::pres_client {

class ConnectionRegistry {
public:
    // Steady-clock nanoseconds; replaceable so idle expiry can be tested without waiting.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t idle_limit_ns = 900'000'000'000;

    explicit ConnectionRegistry(Clock clock = {});

    // The new connection's id as decimal text.
    std::string new_connection();
    // Drops idle connections, then tells whether `id_text` names a live one.
    bool has(std::string_view id_text);
    // The connection's store, marked used now; throws std::out_of_range for an unknown id.
    RemoteStore& store(std::string_view id_text);
    std::unique_ptr<IPtAccessor> accessor(std::string_view id_text);

    // An id text read as the C library's atoi reads it; 0 (never issued) when there are no
    // leading digits or the number does not fit.
    static std::int32_t parse_id(std::string_view id_text);

private:
    struct Entry {
        std::unique_ptr<RemoteStore> store;
        std::int64_t last_access;
    };

    std::int32_t id_counter_ = 0;
    std::map<std::int32_t, Entry> connections_;
    Clock clock_;
};

}  // namespace velmar::pres_client
