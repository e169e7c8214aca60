/*
 * Runs a private nginx as a child process for as long as an NginxAnchor lives. The constructor
 * makes a temporary folder, writes a configuration with a free loopback port into it, spawns nginx
 * and polls the port until a connection succeeds. The destructor goes through stop(), which ends
 * the child before deleting the folder; pid_ and dir_ record what is left to clean up.
 */
#include "nginx_anchor.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velmar::bench {

namespace {

// Binding with port 0 makes the kernel pick a port, which getsockname then reads back.
unsigned short free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("no free port for nginx");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool listening(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

std::string nginx_binary() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"})
        if (::access(path, X_OK) == 0) return path;
    throw std::runtime_error("nginx not found (nginx-light, scripts/install-deps)");
}

}  // namespace

NginxAnchor::NginxAnchor(std::string_view body) {
    const std::string binary = nginx_binary();
    // mkdtemp overwrites the six X characters in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "nginx-anchor-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no folder for nginx");
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "logs");
    port_ = free_port();
    const std::string d = dir_.string();
    // "daemon off" keeps nginx in the spawned process, so pid_ stays the process to signal and
    // wait for. The temporary stream closes at the end of the statement, so the file is complete
    // before nginx reads it.
    std::ofstream(dir_ / "nginx.conf") << "daemon off;\nworker_processes 1;\npid " << d << "/nginx.pid;\n"
                                       << "error_log " << d << "/logs/error.log warn;\n"
                                       << "events { worker_connections 1024; }\n"
                                       << "http {\n  access_log off;\n  server {\n    listen 127.0.0.1:" << port_
                                       << ";\n    location = /ping { default_type text/plain; return 200 \"" << body
                                       << "\"; }\n  }\n}\n";
    std::vector<std::string> args = {binary, "-p", d, "-c", d + "/nginx.conf", "-e", d + "/logs/error.log"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        // A constructor that throws gets no destructor call, so the folder is removed by hand.
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("nginx did not start");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listening(port_)) {
        int status = 0;
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, &status, WNOHANG) == pid_) {
            stop();
            throw std::runtime_error("nginx did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

NginxAnchor::~NginxAnchor() { stop(); }

void NginxAnchor::stop() {
    // The guard matters: kill with a pid of -1 would signal every process this user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::error_code ec;
    // The error_code form does not throw on a failed removal, as this also runs in the destructor.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    dir_.clear();
}

}  // namespace velmar::bench
