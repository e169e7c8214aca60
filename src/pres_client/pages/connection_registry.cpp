#include "pres_client/pages/connection_registry.hpp"

#include <boost/uuid/random_generator.hpp>

#include <stdexcept>

namespace velmar::pres_client {

namespace {

// 128 bits from the system's cryptographic random source, as hexadecimal text.
std::string random_id() {
    boost::uuids::random_generator generate;
    const auto bits = generate();
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bits.size() * 2);
    for (const std::uint8_t byte : bits) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

}  // namespace

ConnectionRegistry::ConnectionRegistry(Clock clock) : clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

void ConnectionRegistry::drop_idle() {
    const std::int64_t now = clock_();
    std::erase_if(connections_, [this, now](const auto& item) {
        if (item.second.last_access + idle_limit_ns >= now) return false;
        budget_.used -= item.second.store->uploaded_bytes;
        queue_budget_.used -= item.second.store->queued_bytes;
        return true;
    });
}

std::optional<std::string> ConnectionRegistry::new_connection() {
    drop_idle();
    if (connections_.size() >= max_connections) return std::nullopt;
    std::string id = random_id();
    while (connections_.contains(id)) id = random_id();
    auto store = std::make_unique<RemoteStore>();
    store->id_text = id;
    store->queue_budget = &queue_budget_;
    connections_.emplace(id, Entry{std::move(store), clock_()});
    return id;
}

bool ConnectionRegistry::has(std::string_view id_text) {
    drop_idle();
    return connections_.contains(id_text);
}

RemoteStore& ConnectionRegistry::store(std::string_view id_text) {
    const auto it = connections_.find(id_text);
    if (it == connections_.end()) throw std::out_of_range("invalid map<K, T> key");
    it->second.last_access = clock_();
    return *it->second.store;
}

std::unique_ptr<IPtAccessor> ConnectionRegistry::accessor(std::string_view id_text) {
    return std::make_unique<Accessor>(store(id_text), &budget_);
}

}  // namespace velmar::pres_client
