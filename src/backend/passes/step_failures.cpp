/*
 * Joins a step's kind and id into one key, such as "Camera 3", and hands key and finished message
 * to the repeated-error log, whose answer is returned. Reporting and forgetting build the key with
 * the same helper, so forget reaches the entry that report made.
 */
#include "backend/passes/step_failures.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::backend {

namespace {

std::string step_name(std::string_view kind, std::uint32_t id) { return fmt::format("{} {}", kind, id); }

// What the exception in flight says.
std::string current_what() {
    try {
        // Rethrows the exception being handled so the clauses below can sort it by type; with none
        // in flight this ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

bool StepFailureLog::report(std::string_view kind, std::uint32_t id, std::string_view what,
                            std::chrono::steady_clock::time_point now) {
    return report(step_name(kind, id), what, now);
}

bool StepFailureLog::report(std::string_view step, std::string_view what, std::chrono::steady_clock::time_point now) {
    return errors_.error(step, fmt::format("{} Frame Step Failed: {}", step, what), now);
}

bool StepFailureLog::report_current(std::string_view kind, std::uint32_t id) {
    return report(step_name(kind, id), current_what());
}

bool StepFailureLog::report_current(std::string_view step) { return report(step, current_what()); }

void StepFailureLog::forget(std::string_view kind, std::uint32_t id) { errors_.forget(step_name(kind, id)); }

}  // namespace velmar::backend
