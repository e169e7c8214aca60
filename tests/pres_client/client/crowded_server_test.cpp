// A stranger on the network holds more idle connections than the editor may open files: the
// remote's server keeps to its cap, rests while it cannot accept, and the editor's own client, its
// files and the phone's next tap all still work once the crowd leaves.
#include "pres_client/client/local_present_client.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "utils/files/file_io.hpp"

#include "pres_client/remote_fakes.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

using namespace velmar::pres_client;
using namespace velmar::network;
using velmar::test::eventually;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr int crowd = 1100;
constexpr rlim_t desktop_file_limit = 1024;

double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A child process that opens `crowd` connections to the port, reports each success as one byte on
// `report` and holds them all until the other end of `release` is closed. Only system calls after the fork.
pid_t start_crowd(std::uint16_t port, const int (&report)[2], const int (&release)[2]) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::close(report[0]);
    ::close(release[1]);
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < crowd; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
        const char one = 1;
        if (::write(report[1], &one, 1) != 1) break;
    }
    ::close(report[1]);
    char byte;
    while (::read(release[0], &byte, 1) > 0) {
    }
    ::_exit(0);
}

}  // namespace

TEST(CrowdedServer, IdleConnectionsPastTheFileLimitLeaveTheRemoteWorking) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max < crowd + 64) GTEST_SKIP() << "the hard file limit is below the crowd";
    rlimit desktop = files;
    desktop.rlim_cur = desktop_file_limit;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};

    auto factory = [](std::uint16_t port) {
        return std::make_unique<impl::PresentClient>("/", "127.0.0.1", std::to_string(port), 20ms, false, nullptr);
    };
    impl::ILocalPresentClient local(factory, HostInfo{"models.example", "443", true, std::nullopt}, 0);
    const std::uint16_t port = local.server_port();
    std::smatch match;
    const std::string text = local.browser_text();
    ASSERT_TRUE(std::regex_search(text, match, std::regex(R"(:[0-9]+(/[0-9a-f]{32})/ through)")));
    const std::string base = match[1];
    EXPECT_LT(local.server().max_sessions(), desktop_file_limit / 2);

    int report[2];
    int release[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = start_crowd(port, report, release);
    ASSERT_GT(child, 0);
    ::close(report[1]);
    ::close(release[0]);
    int connected = 0;
    char byte;
    while (connected < crowd && ::read(report[0], &byte, 1) == 1) ++connected;
    ::close(report[0]);
    EXPECT_EQ(connected, crowd);
    ASSERT_TRUE(eventually([&] { return local.server().open_sessions() >= local.server().max_sessions(); }, 20s))
        << local.server().open_sessions() << " sessions";

    // While the crowd waits: the server threads rest, and the editor can still write its files.
    const double before = cpu_seconds();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(cpu_seconds() - before, 0.3) << "the server spins while it cannot accept";
    velmar::test::TempDir folder;
    for (int i = 0; i < 32; ++i)
        EXPECT_NO_THROW(velmar::utils::write_file(folder / ("Cam_Points" + std::to_string(i) + ".json"), "[]"));

    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);

    // The phone taps again without reconnecting; the editor's polls take it.
    client::NetworkContext context;
    std::unique_ptr<client::IHttpClient> phone;
    ASSERT_TRUE(eventually([&] {
        phone = client::create_http_client(context, "127.0.0.1", std::to_string(port), false, 11, std::nullopt);
        return phone != nullptr;
    }, 20s));
    phone->post(base + "/vosk/add_current_control", json{{"index", 1}, {"command", "jump_B"}});
    std::deque<CurrentControl> controls;
    EXPECT_TRUE(eventually([&] {
        controls = local.take_controls();
        return !controls.empty();
    }, 20s)) << "the tap did not reach the editor";
    EXPECT_FALSE(log.contains("Mobile Connect Polling Ended", spdlog::level::err));
}
