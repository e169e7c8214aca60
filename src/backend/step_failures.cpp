/*
 * Limits how often a failing frame step reaches the error log, keyed by kind and id: a text equal
 * to the last logged one within the interval is counted, and anything else is logged and restarts
 * the interval.
 */
#include "backend/step_failures.hpp"

#include "backend/backend_logger.hpp"

#include <stdexcept>

namespace velmar::backend {

// Returns true when a line was logged and false when the failure was only counted.
bool StepFailureLog::report(std::string_view kind, std::uint32_t id, std::string_view what,
                            std::chrono::steady_clock::time_point now) {
    auto key = std::make_pair(std::string(kind), id);
    auto found = entries_.find(key);
    if (found != entries_.end() && found->second.what == what && now - found->second.logged < interval_) {
        ++found->second.repeats;
        return false;
    }
    std::uint64_t repeats = 0;
    if (found == entries_.end()) {
        found = entries_.emplace(std::move(key), Entry{}).first;
    } else {
        repeats = found->second.repeats;
    }
    Entry& entry = found->second;
    if (repeats > 0)
        backend_logger()->error("{} {} Frame Step Failed: {} ({} times more)", kind, id, what, repeats);
    else
        backend_logger()->error("{} {} Frame Step Failed: {}", kind, id, what);
    entry.what = std::string(what);
    entry.logged = now;
    entry.repeats = 0;
    return true;
}

// Must be called inside a catch handler: it rethrows the current exception to read its text, and a
// bare throw with no active exception ends the program through std::terminate.
bool StepFailureLog::report_current(std::string_view kind, std::uint32_t id) {
    try {
        throw;
    } catch (const std::exception& e) {
        return report(kind, id, e.what());
    } catch (...) {
        return report(kind, id, "unknown exception");
    }
}

void StepFailureLog::forget(std::string_view kind, std::uint32_t id) {
    auto found = entries_.find(std::make_pair(std::string(kind), id));
    if (found != entries_.end()) entries_.erase(found);
}

}  // namespace velmar::backend
