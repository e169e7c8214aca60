#pragma once
// Debian's chromium, headless, driven over its DevTools pipe: pages loaded, scripts evaluated,
// the mouse clicked and screenshots taken, as a phone's browser would meet the pages.
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::test {

class HeadlessBrowser {
public:
    // Starts chromium from PATH on an empty profile in `profile`, with a window of width x height
    // CSS pixels; no host but `only_host` resolves. Throws std::runtime_error when it cannot be
    // found or started.
    HeadlessBrowser(const std::filesystem::path& profile, int width, int height, const std::string& only_host);
    // Closes the browser, killing it when it does not end.
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // The path of chromium on PATH, or empty.
    static std::string find_chromium();

    void navigate(const std::string& url);
    // The value of a script expression (promises awaited); throws on a script exception.
    nlohmann::json evaluate(const std::string& expression);
    // Evaluates `expression` until it is true or `limit` passes; returns whether it became true.
    bool wait_for(const std::string& expression, std::chrono::milliseconds limit);
    // A left click at (x, y) in CSS pixels of the page.
    void click(double x, double y);
    // The page as PNG bytes.
    std::string screenshot_png();
    // Every address the page asked for since the browser started, in order.
    std::vector<std::string> requested_urls();

private:
    nlohmann::json command(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                           bool in_page = true);
    std::string read_message(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int to_browser_ = -1;
    int from_browser_ = -1;
    int next_id_ = 1;
    std::string session_;
    std::string pending_;
    std::vector<std::string> requested_;
};

}  // namespace velmar::test
