/*
 * Starts chromium with two pipes and drives it by JSON messages that each end in a zero byte. The
 * page methods go through command(), which writes one request and then reads messages until the
 * reply with the same id arrives. Events met on the way are dropped, apart from network requests,
 * whose addresses are collected. The constructor attaches to a page and stores its session before
 * it sends page commands, since those carry the session id. The destructor asks the browser to
 * close and kills it after about five seconds.
 */
#include "headless_browser.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this; the browser gets this process's environment
// through it.
extern char** environ;

namespace velmar::test {

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Time for one reply, counted from the end of the write. A script whose promise takes longer makes
// evaluate() throw.
constexpr auto command_limit = 20s;

// Gathers six bits per character and writes a byte once eight are there; bits + 8 is the number
// not yet written. For "TW" the values are 19 and 22: value becomes 19 * 64 + 22 = 1238 with bits
// at 4, and 1238 >> 4 is 77, the letter M.
std::string base64_decode(const std::string& text) {
    std::string out;
    int value = 0;
    int bits = -8;
    for (const char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else continue;
        // Padding and line breaks do not get here, so they add no bits.
        value = (value << 6) | d;
        bits += 6;
        if (bits >= 0) {
            out += static_cast<char>((value >> bits) & 0xff);
            bits -= 8;
        }
    }
    return out;
}

}  // namespace

// The first match in PATH order wins. An unset PATH counts as empty and gives an empty result.
std::string HeadlessBrowser::find_chromium() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const auto candidate = std::filesystem::path(folder) / "chromium";
        // An empty PATH entry would mean the current folder to a shell; here it is skipped.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

HeadlessBrowser::HeadlessBrowser(const std::filesystem::path& profile, int width, int height,
                                 const std::string& only_host) {
    const std::string chromium = find_chromium();
    if (chromium.empty()) throw std::runtime_error("chromium is not on PATH");
    std::filesystem::create_directories(profile);

    // The DevTools pipe: the browser reads commands on descriptor 3 and writes replies on 4.
    int commands[2];
    int replies[2];
    // Close-on-exec keeps these four descriptors out of the browser. The copies that the spawn
    // actions put on 3 and 4 do not inherit the flag, so they stay open there.
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for chromium");
    std::vector<std::string> args{chromium,
                                  "--headless",
                                  "--disable-gpu",
                                  "--disable-quic",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--user-data-dir=" + profile.string(),
                                  "--remote-debugging-pipe",
                                  // No host but the editor's resolves, as on a venue network
                                  // without internet.
                                  "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE " + only_host,
                                  "--proxy-server=http://127.0.0.1:9",
                                  "--proxy-bypass-list=" + only_host,
                                  "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                                  "about:blank"};
    // Its sandbox needs a user other than root; as root it does not start at all.
    if (::geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2(&actions, replies[1], 4);
    // The actions run in this order in the child: standard output goes to the log first, then
    // standard error is made a copy of it, so both end up in chromium.log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (profile / "chromium.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = ::posix_spawn(&pid_, chromium.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(commands[0]);
    ::close(replies[1]);
    // With this process's copy of the reply pipe's write end closed, a read returns 0 once the
    // browser is gone instead of waiting on.
    to_browser_ = commands[1];
    from_browser_ = replies[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("chromium did not start");
    }

    // The page that opened with the browser.
    const json targets = command("Target.getTargets", json::object(), false);
    std::string page;
    // With several pages open, the last one listed is taken.
    for (const auto& target : targets.at("targetInfos"))
        if (target.at("type") == "page") page = target.at("targetId");
    if (page.empty()) page = command("Target.createTarget", {{"url", "about:blank"}}, false).at("targetId");
    // A flat session lets command() address the page by a sessionId field. The calls up to here
    // pass false because there is no session yet.
    session_ = command("Target.attachToTarget", {{"targetId", page}, {"flatten", true}}, false).at("sessionId");
    command("Page.enable");
    command("Runtime.enable");
    // Turns on the request events that requested_urls() reports.
    command("Network.enable");
}

HeadlessBrowser::~HeadlessBrowser() {
    if (pid_ > 0) {
        try {
            command("Browser.close", json::object(), false);
        } catch (const std::exception&) {
        }
        int status = 0;
        for (int i = 0; i < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
        // If the loop has already reaped the child, this call returns -1, not 0, and nothing is
        // killed.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    if (to_browser_ >= 0) ::close(to_browser_);
    if (from_browser_ >= 0) ::close(from_browser_);
}

// Returns one message without its zero byte. A message already buffered is returned even after the
// deadline; a read may bring several, and the rest wait in pending_.
std::string HeadlessBrowser::read_message(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (const auto end = pending_.find('\0'); end != std::string::npos) {
            std::string message = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return message;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) throw std::runtime_error("chromium did not answer in time");
        pollfd p{from_browser_, POLLIN, 0};
        // A timeout and an interrupted wait both go round again, where the deadline decides.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(from_browser_, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("chromium closed its pipe");
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

json HeadlessBrowser::command(const std::string& method, const json& params, bool in_page) {
    const int id = next_id_++;
    json message{{"id", id}, {"method", method}, {"params", params}};
    if (in_page) message["sessionId"] = session_;
    std::string bytes = message.dump();
    bytes += '\0';
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::write(to_browser_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) throw std::runtime_error("chromium does not read its pipe");
        sent += static_cast<std::size_t>(n);
    }
    // One deadline covers the whole wait, so a stream of events does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + command_limit;
    for (;;) {
        const json reply = json::parse(read_message(deadline));
        if (reply.value("method", "") == "Network.requestWillBeSent")
            requested_.push_back(reply.at("params").at("request").at("url").get<std::string>());
        if (!reply.contains("id") || reply.at("id") != id) continue;  // an event, or an older reply
        if (reply.contains("error")) throw std::runtime_error(method + ": " + reply.at("error").dump());
        return reply.value("result", json::object());
    }
}

// Does not wait for the page to load; follow it with wait_for() on something the page shows.
void HeadlessBrowser::navigate(const std::string& url) {
    const json result = command("Page.navigate", {{"url", url}});
    if (result.contains("errorText")) throw std::runtime_error("navigation failed: " + result.at("errorText").get<std::string>());
}

json HeadlessBrowser::evaluate(const std::string& expression) {
    const json result =
        command("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    if (result.contains("exceptionDetails")) throw std::runtime_error("script failed: " + result.at("exceptionDetails").dump());
    // A script value such as undefined comes without "value" and is returned as null.
    return result.at("result").value("value", json());
}

// Tries at least once, even with a limit of zero. The result must be the boolean true; 1 or a
// non-empty string does not count. A single slow evaluation can run past the limit.
bool HeadlessBrowser::wait_for(const std::string& expression, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        try {
            if (evaluate(expression) == true) return true;
        } catch (const std::runtime_error&) {
            // The page may be between documents.
        }
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
}

void HeadlessBrowser::click(double x, double y) {
    for (const char* type : {"mousePressed", "mouseReleased"})
        command("Input.dispatchMouseEvent", {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}});
}

// Addresses are recorded while command() reads, so events still in the pipe would be missing
// without the evaluation.
std::vector<std::string> HeadlessBrowser::requested_urls() {
    evaluate("0");  // reads the events sent before its reply
    return requested_;
}

std::string HeadlessBrowser::screenshot_png() {
    return base64_decode(command("Page.captureScreenshot", {{"format", "png"}}).at("data").get<std::string>());
}

}  // namespace velmar::test
