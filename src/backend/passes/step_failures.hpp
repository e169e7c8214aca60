#pragma once
// Failures of one frame step (a camera, a screen, a pipe, a pass) are logged and the frame goes
// on. The same failure of the same step is logged once, then again at most every few seconds with
// the number of repeats in between.
#include "backend/core/repeated_errors.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <string_view>

namespace velmar::backend {

class StepFailureLog {
public:
    explicit StepFailureLog(std::chrono::steady_clock::duration interval = std::chrono::seconds(5))
        : errors_(interval) {}

    // Logs "{kind} {id} Frame Step Failed: {what}" at error level on the back-end logger, unless the
    // same text was logged for this step within the interval (then only counted). Returns whether
    // it logged.
    bool report(std::string_view kind, std::uint32_t id, std::string_view what,
                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // The same for a step named by one text: "{step} Frame Step Failed: {what}".
    bool report(std::string_view step, std::string_view what,
                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // The same for the exception in flight (call inside a catch block).
    bool report_current(std::string_view kind, std::uint32_t id);
    bool report_current(std::string_view step);
    // Forgets a step (its object was erased).
    void forget(std::string_view kind, std::uint32_t id);

private:
    RepeatedErrorLog errors_;
};

// Runs `step`; an exception is reported to `log` and swallowed.
template <class Step>
void run_step(StepFailureLog& log, std::string_view kind, std::uint32_t id, Step&& step) {
    try {
        step();
    } catch (...) {
        log.report_current(kind, id);
    }
}

}  // namespace velmar::backend
