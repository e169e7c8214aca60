/*
 * Keeps one entry per step name and id, holding the last logged text, its time and the number of
 * repeats since.
 */
#include "backend/step_error_log.hpp"

#include "backend/backend_logger.hpp"

namespace velmar::backend {

void StepErrorLog::report(std::string_view step, std::uint32_t id, std::string_view what, Clock::time_point now) {
    auto [it, fresh] = entries.try_emplace({std::string(step), id});
    Entry& entry = it->second;
    // With a 5 s interval and the same text at 0, 1, 2 and 6 s, the first is logged, the next two
    // are counted, and the last is logged with a count of 2.
    if (!fresh && entry.last == what && now - entry.logged < interval) {
        ++entry.repeats;
        return;
    }
    if (!fresh && entry.last == what)
        backend_logger()->error("{} {} Failed: {} ({} more times)", step, id, what, entry.repeats);
    else
        backend_logger()->error("{} {} Failed: {}", step, id, what);
    entry.last = what;
    entry.logged = now;
    entry.repeats = 0;
}

void StepErrorLog::forget(std::string_view step, std::uint32_t id) { entries.erase({std::string(step), id}); }

}  // namespace velmar::backend
