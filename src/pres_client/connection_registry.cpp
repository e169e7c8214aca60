/*
 * Keeps numbered stores and forgets those left idle. Callers ask has() first, which sweeps out
 * expired entries, and then store() or accessor(), which renew the entry's time stamp. Nothing is
 * locked here, so threads sharing a registry must serialise their calls, and a store reference is
 * good until a later sweep erases its entry.
 */
#include "pres_client/connection_registry.hpp"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace velmar::pres_client {

ConnectionRegistry::ConnectionRegistry(Clock clock) : clock_(std::move(clock)) {
    // The member is tested because the parameter has been moved from.
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

// Text after the digits is ignored, so "7", "+7", "007" and "7abc" name the same connection; "-7"
// gives -7, which is never issued.
std::int32_t ConnectionRegistry::parse_id(std::string_view id_text) {
    std::size_t i = 0;
    while (i < id_text.size() && (id_text[i] == ' ' || (id_text[i] >= '\t' && id_text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < id_text.size() && (id_text[i] == '+' || id_text[i] == '-')) negative = id_text[i++] == '-';
    std::int64_t value = 0;
    for (; i < id_text.size() && id_text[i] >= '0' && id_text[i] <= '9'; ++i) {
        value = value * 10 + (id_text[i] - '0');
        // Checked at each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string ConnectionRegistry::new_connection() {
    const std::int32_t id = ++id_counter_;
    auto store = std::make_unique<RemoteStore>();
    store->id_text = fmt::format("{}", id);
    connections_[id] = Entry{std::move(store), clock_()};
    return fmt::format("{}", id);
}

bool ConnectionRegistry::has(std::string_view id_text) {
    const std::int64_t now = clock_();
    // An entry idle for exactly the limit stays. Asking does not renew the stamp, and the entry
    // asked for may itself be swept here.
    std::erase_if(connections_, [now](const auto& item) { return item.second.last_access + idle_limit_ns < now; });
    return connections_.contains(parse_id(id_text));
}

RemoteStore& ConnectionRegistry::store(std::string_view id_text) {
    const auto it = connections_.find(parse_id(id_text));
    if (it == connections_.end()) throw std::out_of_range("invalid map<K, T> key");
    it->second.last_access = clock_();
    return *it->second.store;
}

std::unique_ptr<IPtAccessor> ConnectionRegistry::accessor(std::string_view id_text) {
    return std::make_unique<Accessor>(store(id_text));
}

}  // namespace velmar::pres_client
