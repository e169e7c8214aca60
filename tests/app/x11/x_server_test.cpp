// The tests' X server, started as xvfb_fixture.sh starts it for every GUI test, goes on serving new
// clients after its last client has gone while its socket file was removed behind its back (another
// Xvfb on the same display number in another network namespace removes that file when it ends). A
// server that resets itself then makes the file again and never answers the next client on the old
// socket's descriptor: the editor or the test hangs in XOpenDisplay at start-up.
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class OwnXServer {
public:
    OwnXServer() {
        if (run_program({"sh", VELMAR_XVFB_FIXTURE, "start", dir_.path().string()}) != 0) return;
        std::ifstream(dir_ / "display") >> display_;
        std::ifstream(dir_ / "pid") >> pid_;
    }
    ~OwnXServer() { run_program({"sh", VELMAR_XVFB_FIXTURE, "stop", dir_.path().string()}); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", empty when the server did not start.
    const std::string& display() const { return display_; }
    fs::path socket_file() const { return "/tmp/.X11-unix/X" + display_.substr(1); }
    // The sockets the server holds: its listeners and one per client.
    int sockets() const {
        int count = 0;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd")) {
            std::error_code gone;
            count += fs::read_symlink(fd.path(), gone).string().starts_with("socket:");
        }
        return count;
    }

private:
    TempDir dir_;
    std::string display_;
    pid_t pid_ = -1;
};

// A raw connection through the display's abstract socket (where Xlib connects first) that sends
// the connection set-up; stays open, so the next one takes another descriptor in the server.
class RawClient {
public:
    explicit RawClient(const std::string& display) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        // Byte order 'l', protocol 11.0, no authorisation.
        const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        sent_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::write(fd_, setup, sizeof setup) == ssize_t(sizeof setup);
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Whether the server accepted the set-up (its first reply byte is 1) within `limit`.
    bool answered(std::chrono::milliseconds limit) const {
        if (!sent_) return false;
        pollfd p{fd_, POLLIN, 0};
        unsigned char status = 0;
        return ::poll(&p, 1, int(limit.count())) == 1 && ::read(fd_, &status, 1) == 1 && status == 1;
    }

private:
    int fd_;
    bool sent_ = false;
};

TEST(TestXServer, ServesNewClientsAfterTheLastHasGoneAndItsSocketFileWasRemoved) {
    OwnXServer server;
    ASSERT_FALSE(server.display().empty()) << "the fixture script did not start Xvfb";
    const int listening = server.sockets();

    Display* only = XOpenDisplay(server.display().c_str());
    ASSERT_NE(only, nullptr);
    ASSERT_TRUE(fs::remove(server.socket_file())) << "no socket file " << server.socket_file();
    XCloseDisplay(only);
    // The server has taken the last client's leaving once it holds only its listeners again.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (server.sockets() != listening) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the server kept the closed connection";
        std::this_thread::sleep_for(10ms);
    }

    // A few in a row: one of them takes the descriptor the first socket of the server had.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.display()));
        EXPECT_TRUE(clients.back()->answered(10s)) << "client " << i << " was never answered";
    }
}

}  // namespace
}  // namespace velmar::test
