/*
 * Keeps log lines in memory so that a test can search them or wait for one. Lines come in through
 * sink_it_ on whichever thread logs, and readers share them under lines_mutex_. ScopedCapture
 * hangs such a sink on a logger, and its destructor restores the logger's sinks and level.
 */
#include "support/capture_sink.hpp"

#include <algorithm>

namespace velmar::test {

std::vector<CapturedLine> CaptureSink::lines() const {
    std::lock_guard lock(lines_mutex_);
    return lines_;
}

// The caller must hold lines_mutex_: wait_for runs this with the lock already taken, and a
// std::mutex cannot be locked twice by one thread.
bool CaptureSink::holds(const std::string& text, spdlog::level::level_enum level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const CapturedLine& l) {
        return l.message.find(text) != std::string::npos && (level == spdlog::level::off || l.level == level);
    });
}

bool CaptureSink::contains(const std::string& text, spdlog::level::level_enum level) const {
    std::lock_guard lock(lines_mutex_);
    return holds(text, level);
}

bool CaptureSink::wait_for(const std::string& text, spdlog::level::level_enum level,
                           std::chrono::milliseconds limit) const {
    std::unique_lock lock(lines_mutex_);
    // The condition is tested before any waiting, so a line logged earlier counts at once.
    return line_added_.wait_for(lock, limit, [&] { return holds(text, level); });
}

void CaptureSink::clear() {
    std::lock_guard lock(lines_mutex_);
    lines_.clear();
}

void CaptureSink::sink_it_(const spdlog::details::log_msg& msg) {
    // The text is copied because the message only views buffers that belong to the logging call.
    CapturedLine line{std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                      std::string(msg.payload.begin(), msg.payload.end())};
    {
        std::lock_guard lock(lines_mutex_);
        lines_.push_back(std::move(line));
    }
    line_added_.notify_all();
}

ScopedCapture::ScopedCapture(const std::string& logger_name) : sink_(std::make_shared<CaptureSink>()) {
    logger_ = spdlog::get(logger_name);
    if (!logger_) {
        logger_ = std::make_shared<spdlog::logger>(logger_name);
        spdlog::register_logger(logger_);
        created_ = true;
    }
    old_level_ = logger_->level();
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
}

ScopedCapture::~ScopedCapture() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(old_level_);
    // A logger that existed before stays registered.
    if (created_) spdlog::drop(logger_->name());
}

}  // namespace velmar::test
