#pragma once
// Errors that would repeat every frame: the first is logged at error level on the back-end logger,
// the same text from the same source again within the interval is only counted, and after the
// interval it is logged once more with the number of repeats in between. Safe on any thread.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace velmar::backend {

class RepeatedErrorLog {
public:
    explicit RepeatedErrorLog(std::chrono::steady_clock::duration interval = std::chrono::seconds(5))
        : interval_(interval) {}

    // Logs `text` for `source` unless it was logged for that source within the interval (then only
    // counted); "{text} ({n} times more)" when repeats were held back. Returns whether it logged.
    bool error(std::string_view source, std::string_view text,
               std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // Forgets a source (what it named is gone).
    void forget(std::string_view source);

private:
    struct Entry {
        std::string text;
        std::chrono::steady_clock::time_point logged;
        std::uint64_t repeats = 0;
    };

    std::chrono::steady_clock::duration interval_;
    std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// The back end's own log of repeated device errors (shader and pipeline look-ups, among others).
RepeatedErrorLog& device_errors();

}  // namespace velmar::backend
