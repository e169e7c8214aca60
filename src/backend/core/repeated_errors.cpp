/*
 * Decides under a mutex whether an error is logged or only counted, keeping one entry per source
 * until it is forgotten.
 */
#include "backend/core/repeated_errors.hpp"

#include "backend/core/backend_logger.hpp"

namespace velmar::backend {

// With the default five seconds, a text logged at 0 s and repeated at 1, 2 and 3 s is logged again
// at 6 s with "3 times more". A different text is logged at once, and the count held for the old
// one is dropped.
bool RepeatedErrorLog::error(std::string_view source, std::string_view text, std::chrono::steady_clock::time_point now) {
    std::uint64_t repeats = 0;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(source);
        if (found == entries_.end()) {
            found = entries_.emplace(std::string(source), Entry{}).first;
        } else if (found->second.text == text && now - found->second.logged < interval_) {
            ++found->second.repeats;
            return false;
        } else if (found->second.text == text) {
            repeats = found->second.repeats;
        }
        Entry& entry = found->second;
        if (entry.text != text) entry.text = std::string(text);
        entry.logged = now;
        entry.repeats = 0;
    }
    // The lock is already released here, so a slow log sink does not hold up other threads'
    // bookkeeping.
    if (repeats > 0)
        backend_logger()->error("{} ({} times more)", text, repeats);
    else
        backend_logger()->error("{}", text);
    return true;
}

void RepeatedErrorLog::forget(std::string_view source) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(source);
    if (found != entries_.end()) entries_.erase(found);
}

RepeatedErrorLog& device_errors() {
    static RepeatedErrorLog log;
    return log;
}

}  // namespace velmar::backend
