// Starts Xvfb through xvfb_fixture.sh (it picks a free display number itself) before the first test and
// ends when this process ends; DISPLAY points at it for this process and its children. Under a
// ctest fixture that already runs one (VELMAR_TEST_XVFB_DIR names its folder, see
// xvfb_fixture.sh), that server is used instead.
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace velmar::test {
namespace {

std::string display_name;

pid_t server = -1;

// The display the fixture's server wrote into its folder; empty when there is none.
std::string shared_display(const std::string& dir) {
    std::ifstream in(dir + "/display");
    std::string name;
    std::getline(in, name);
    return name;
}

class XvfbEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (const char* dir = std::getenv("VELMAR_TEST_XVFB_DIR"); dir && *dir) {
            display_name = shared_display(dir);
            ASSERT_FALSE(display_name.empty()) << "no shared Xvfb in " << dir;
            setenv("DISPLAY", display_name.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            return;
        }
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            // The server ends with this process, crashed or not. Not sooner: the GL libraries
            // still talk to it while the process unloads them.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            // The fixture script knows how the tests' servers are started; it becomes Xvfb.
            execl("/bin/sh", "sh", VELMAR_XVFB_FIXTURE, "exec", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display number";
        display_name = ":" + number;
        setenv("DISPLAY", display_name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

const std::string& xvfb_display() { return display_name; }

}  // namespace velmar::test
