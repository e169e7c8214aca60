#pragma once
// Errors of a frame step that runs every tick (one screen, one pipe, one camera): the first error
// of a step is logged at once; the same text again is only counted, and logged with its count at
// most once per interval, so a broken object cannot flood the log.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace velmar::backend {

class StepErrorLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit StepErrorLog(Clock::duration interval = std::chrono::seconds(5)) : interval(interval) {}

    // Logs "{step} {id} Failed: {what}" on "backend" at error level, subject to the limit.
    void report(std::string_view step, std::uint32_t id, std::string_view what, Clock::time_point now = Clock::now());
    // Forgets a step's history (its object is gone).
    void forget(std::string_view step, std::uint32_t id);

private:
    struct Entry {
        std::string last;
        Clock::time_point logged{};
        std::uint64_t repeats = 0;
    };

    Clock::duration interval;
    std::map<std::pair<std::string, std::uint32_t>, Entry, std::less<>> entries;
};

}  // namespace velmar::backend
