#pragma once
// A spdlog sink that keeps every formatted message, for tests that check a log line.
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::test {

struct CapturedLine {
    std::string logger;
    spdlog::level::level_enum level;
    std::string message;
};

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<CapturedLine> lines() const;
    // True when some captured message contains `text` (at `level`, unless level is off).
    bool contains(const std::string& text, spdlog::level::level_enum level = spdlog::level::off) const;
    // The same once such a message has come, for a line logged on another thread: waits up to `limit`.
    bool wait_for(const std::string& text, spdlog::level::level_enum level, std::chrono::milliseconds limit) const;
    void clear();

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    bool holds(const std::string& text, spdlog::level::level_enum level) const;

    mutable std::mutex lines_mutex_;
    mutable std::condition_variable line_added_;
    std::vector<CapturedLine> lines_;
};

// Attaches a capture sink to the named logger (created if missing, level trace) for the
// guard's lifetime and removes it afterwards.
class ScopedCapture {
public:
    explicit ScopedCapture(const std::string& logger_name);
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    CaptureSink& sink() { return *sink_; }
    bool contains(const std::string& text, spdlog::level::level_enum level = spdlog::level::off) const {
        return sink_->contains(text, level);
    }
    bool wait_for(const std::string& text, spdlog::level::level_enum level, std::chrono::milliseconds limit) const {
        return sink_->wait_for(text, level, limit);
    }

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<CaptureSink> sink_;
    spdlog::level::level_enum old_level_;
    bool created_ = false;
};

}  // namespace velmar::test
