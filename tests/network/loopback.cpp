#include "loopback.hpp"

#include "support/temp_dir.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace velmar::test {

namespace {

sockaddr_in loopback_addr(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

void set_timeouts(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reads one request (header, plus a Content-Length body) from fd; empty when the peer sent none.
std::string read_request(int fd) {
    std::string data;
    char buf[16384];
    std::size_t need = std::string::npos;
    for (int rounds = 0; rounds < 100000; ++rounds) {
        if (need != std::string::npos && data.size() >= need) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        const auto end = data.find("\r\n\r\n");
        if (need == std::string::npos && end != std::string::npos) {
            std::size_t length = 0;
            std::string lower = data.substr(0, end);
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (auto at = lower.find("content-length:"); at != std::string::npos)
                length = std::stoul(lower.substr(at + 15));
            need = end + 4 + length;
        }
    }
    return data;
}

// Sends all of `bytes`: a send that times out after part of a long reply (a slow reader, as under
// a sanitizer) is carried on while the peer keeps taking bytes.
void send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

network::ServerOptions loopback_options() {
    network::ServerOptions options;
    options.address = "127.0.0.1";
    options.idle_timeout = std::chrono::milliseconds(1000);
    return options;
}

RunningServer::RunningServer(std::shared_ptr<network::IHttpRequestHandler> handler, network::ServerOptions options)
    : server_(0, std::move(handler), std::move(options)), thread_([this] { server_.run(); }) {}

RunningServer::~RunningServer() {
    server_.stop();
    thread_.join();
}

std::string RunningServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port()) + target;
}

ScriptedServer::ScriptedServer(std::string reply, bool close_after_reply)
    : reply_(std::move(reply)), close_after_reply_(close_after_reply) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback_addr(0);
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0)
        throw std::runtime_error("scripted server cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
    for (int fd : held_) ::close(fd);
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedServer::serve() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (reply_.empty()) {  // accepts and never answers
            held_.push_back(fd);
            continue;
        }
        set_timeouts(fd, std::chrono::milliseconds(3000));
        std::string request = read_request(fd);
        if (request.empty()) {
            ::close(fd);
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
        }
        if (!close_after_reply_) {
            send_all(fd, reply_);
            held_.push_back(fd);
            continue;
        }
        send_all(fd, reply_);
        ::shutdown(fd, SHUT_WR);
        char sink[1024];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
        ::close(fd);
    }
}

std::string raw_exchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds timeout) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback_addr(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("raw_exchange cannot connect");
    }
    set_timeouts(fd, timeout);
    send_all(fd, bytes);
    std::string reply;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return reply;
}

CurlResult run_curl(const std::string& url, const std::vector<std::string>& args) {
    TempDir dir;
    const std::string body_file = (dir / "body").string();
    const std::string out_file = (dir / "status").string();
    std::vector<std::string> argv_s = {"curl", "-s", "--noproxy", "*", "--max-time", "5",
                                       "-o", body_file, "-w", "%{http_code}", url};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    CurlResult result;
    const int rc = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string code = slurp(out_file);
    result.status = code.empty() ? 0 : std::atoi(code.c_str());
    result.body = slurp(body_file);
    return result;
}

}  // namespace velmar::test
