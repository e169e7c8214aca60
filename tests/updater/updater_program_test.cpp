// The updater program run as a child process against local HTTP and HTTPS servers.
#include "child_run.hpp"
#include "loopback.hpp"
#include "signing.hpp"
#include "support/temp_dir.hpp"
#include "test_pki.hpp"
#include "tls_test_server.hpp"

#include "network/request_handler.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace velmar::updater {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::slurp;
using test::write_bytes;

// The updater's own closing line; the HTTP client's log lines may come before it.
std::string last_line(const std::string& text) {
    const auto end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const auto start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

struct Reply {
    unsigned status = 200;
    std::string body;
};

// Answers the targets it was given, 404 to the rest, and remembers what was asked.
class PackageServer {
public:
    explicit PackageServer(std::map<std::string, Reply> replies)
        : replies_(std::move(replies)),
          server_(std::make_shared<network::FncReqHandler>([this](const auto& request, auto& response) {
              const std::string target(request.target());
              {
                  std::lock_guard lock(mutex_);
                  targets_.push_back(target);
              }
              const auto it = replies_.find(target);
              const Reply reply = it == replies_.end() ? Reply{404, "not here"} : it->second;
              response.result(reply.status);
              response.body() = reply.body;
          }),
                  server_options()) {}

    std::string url(const std::string& target) const { return server_.url(target); }
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    // A slow client (sanitizers, a busy machine) may take more than the loopback default to read
    // a large package: the write deadline must not cut it off.
    static network::ServerOptions server_options() {
        network::ServerOptions options = test::loopback_options();
        options.idle_timeout = std::chrono::seconds(30);
        return options;
    }

    const std::map<std::string, Reply> replies_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    test::RunningServer server_;
};

class UpdaterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(tmp);
        test::write_public_key(publisher.get(), dir / "publisher.pem");
        const std::string installed = (dir / "installed.txt").string();
        write_bytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + installed + ".part' && mv '" + installed +
                                ".part' '" + installed + "'\n");
        ::chmod(script.c_str(), 0755);
        write_settings({script.string(), "--quiet"});
    }

    void write_settings(const std::vector<std::string>& command) {
        write_bytes(settings, nlohmann::json{{"trusted_publisher", "publisher.pem"}, {"installer_command", command}}.dump());
    }

    void hand_off(const std::string& address) { write_bytes(json, nlohmann::json{{"dwn_url", address}}.dump()); }

    ChildResult run(std::map<std::string, std::optional<std::string>> env = {}) {
        env.emplace("TMPDIR", tmp.string());
        env.emplace("VELMAR_UPDATER_SETTINGS", settings.string());
        env.emplace("SSL_CERT_FILE", std::nullopt);
        return test::run_child({VELMAR_UPDATER_EXE, json.string()}, env);
    }

    // The installer's arguments, one per line, once it has run.
    std::string wait_installed() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(dir / "installed.txt") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return slurp(dir / "installed.txt");
    }

    std::string sign(std::string_view bytes) const { return test::sign(publisher.get(), bytes); }

    // Where the run put the package: the path it printed, in a folder of its own under tmp.
    fs::path installer_of(const ChildResult& r) const {
        const std::string key = "Installer Path ";
        const auto at = r.out.find(key);
        if (at == std::string::npos) return {};
        const auto start = at + key.size();
        return r.out.substr(start, r.out.find('\n', start) - start);
    }

    test::TempDir dir;
    const fs::path tmp = dir / "tmp";
    const fs::path shared_installer = tmp / "installer.msi";  // the name a planted file would take
    const fs::path json = dir / "dwn_url.json";
    const fs::path settings = dir / "settings.json";
    const fs::path script = dir / "install.sh";
    test::PkeyPtr publisher = test::make_ec_key();
};

TEST_F(UpdaterProgram, InstallsAVerifiedPackage) {
    const std::string package = std::string("MSI\0package", 11) + std::string(5000, 'z');
    PackageServer server({{"/pkg/setup.msi?v=2", {200, package}}, {"/pkg/setup.msi.sig?v=2", {200, sign(package)}}});
    hand_off(server.url("/pkg/setup.msi?v=2"));
    // Another user's link at the shared name must not lead the download into its target.
    const fs::path victim = dir / "victim.txt";
    write_bytes(victim, "keep me");
    fs::create_symlink(victim, shared_installer);

    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const fs::path installer = installer_of(r);
    ASSERT_EQ(installer.filename(), "installer.msi") << r.out;
    EXPECT_EQ(installer.parent_path().parent_path(), tmp);
    EXPECT_EQ(fs::status(installer.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(r.out, "Starting Updater\nJson Path " + json.string() + "\nInstaller Path " + installer.string() +
                         "\n\rDownload Progress: 100%\rDownload End \nGoing to Install\n/i \"" + installer.string() +
                         "\" /norestart\nRunning " + script.string() + " --quiet \"" + installer.string() + "\"\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(slurp(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(shared_installer));
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer.string() + "\n");
    EXPECT_EQ(slurp(installer), package);
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/pkg/setup.msi?v=2", "/pkg/setup.msi.sig?v=2"}));
}

TEST_F(UpdaterProgram, LargePackageArrivesInChunksWithProgress) {
    std::string package(9 * 1024 * 1024 + 123, '\0');
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 + i / 4096);
    PackageServer server({{"/big.msi", {200, package}}, {"/big.msi.sig", {200, sign(package)}}});
    hand_off(server.url("/big.msi"));

    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const fs::path installer = installer_of(r);
    EXPECT_NE(r.out.find("\rDownload Progress: 100%\rDownload End \n"), std::string::npos);
    std::size_t reports = 0;
    for (auto at = r.out.find("\rDownload Progress: "); at != std::string::npos;
         at = r.out.find("\rDownload Progress: ", at + 1))
        ++reports;
    EXPECT_GT(reports, 1u);
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer.string() + "\n");
    EXPECT_TRUE(slurp(installer) == package);
}

// Every way the package can fail to arrive or to prove its publisher: exit 1, the reason on the
// error stream, and no installer started.
TEST_F(UpdaterProgram, StartsNothingUnlessThePackageArrivesSigned) {
    const std::string package = "the real package";
    auto stranger = test::make_ec_key();
    struct Case {
        const char* name;
        std::map<std::string, Reply> replies;
        std::string error;
    };
    const Case cases[] = {
        {"package missing", {{"/p.msi.sig", {200, sign(package)}}}, "Package Download Failed (HTTP status 404)\n"},
        {"server error", {{"/p.msi", {500, package}}, {"/p.msi.sig", {200, sign(package)}}},
         "Package Download Failed (HTTP status 500)\n"},
        {"signature missing", {{"/p.msi", {200, package}}}, "Signature Download Failed (HTTP status 404)\n"},
        {"signature of another publisher", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, test::sign(stranger.get(), package)}}},
         "Package Signature Not Valid {}\n"},
        {"signature of other bytes", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, sign("another package")}}},
         "Package Signature Not Valid {}\n"},
        {"empty signature", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, ""}}},
         "Package Signature Empty {}.sig\n"},
    };
    for (const auto& c : cases) {
        PackageServer server(c.replies);
        hand_off(server.url("/p.msi"));
        const ChildResult r = run();
        EXPECT_EQ(r.exit_code, 1) << c.name;
        std::string error = c.error;
        if (const auto at = error.find("{}"); at != std::string::npos) error.replace(at, 2, installer_of(r).string());
        EXPECT_EQ(last_line(r.err), error) << c.name;
        EXPECT_EQ(r.out.find("Going to Install"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(dir / "installed.txt")) << c.name;
    }
}

TEST_F(UpdaterProgram, TruncatedDownloadsAreFailures) {
    // A short body and one cut off in the middle of the chunked path (over 8 MiB announced).
    for (const std::size_t announced : {std::size_t{1000}, std::size_t{10 * 1024 * 1024}}) {
        const std::string sent(announced - 100, 'x');
        test::ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\n" + sent);
        hand_off("http://127.0.0.1:" + std::to_string(server.port()) + "/p.msi");
        write_bytes(shared_installer.string() + ".sig", sign(sent));  // even a matching old signature is not used
        const ChildResult r = run();
        EXPECT_EQ(r.exit_code, 1) << announced;
        EXPECT_EQ(last_line(r.err), "Package Download Failed\n") << announced;
        EXPECT_EQ(r.out.find("Download End"), std::string::npos) << announced;
        EXPECT_EQ(r.out.find("Going to Install"), std::string::npos) << announced;
        EXPECT_FALSE(fs::exists(dir / "installed.txt"));
    }
}

TEST_F(UpdaterProgram, NeedsItsSettingsAndARunnableInstaller) {
    const std::string package = "pkg";
    PackageServer server({{"/p.msi", {200, package}}, {"/p.msi.sig", {200, sign(package)}}});
    hand_off(server.url("/p.msi"));

    ChildResult r = run({{"VELMAR_UPDATER_SETTINGS", (dir / "none.json").string()}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Updater Settings Not Readable " + (dir / "none.json").string() + "\n");
    EXPECT_EQ(r.out.find("Going to Install"), std::string::npos);

    write_settings({(dir / "no-such-installer").string()});
    r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("Cannot Start " + (dir / "no-such-installer").string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "installed.txt"));
}

TEST_F(UpdaterProgram, DownloadsOverHttpsFromATrustedServerOnly) {
    test::TestPki pki(dir.path());
    const std::string package = "secure package";
    const std::string signature = sign(package);
    test::TlsServerMode mode;
    mode.reply = [&](const std::string& target) { return target == "/s/setup.msi" ? package : signature; };
    test::TlsTestServer server(pki.good.cert_file, pki.good.key_file, mode);
    hand_off("https://127.0.0.1:" + std::to_string(server.port()) + "/s/setup.msi");

    ChildResult r = run();  // the test CA is not trusted
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("Connection Problem\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Installer Path"), std::string::npos);

    r = run({{"SSL_CERT_FILE", pki.ca_file().string()}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const fs::path installer = installer_of(r);
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer.string() + "\n");
    EXPECT_EQ(slurp(installer), package);
}

TEST_F(UpdaterProgram, HandOffFileProblems) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: no file
        int exit_code;
        std::string out_tail;
        std::string err;
    };
    const Case cases[] = {
        {"missing", std::nullopt, 1, "", "Cannot Read File " + json.string() + "\n"},
        {"array", "[\"http://127.0.0.1/a.msi\"]", 0, "No Download Url\n", ""},
        {"no address", R"({"url": "http://127.0.0.1/a.msi"})", 0, "No Download Url\n", ""},
        {"number", R"({"dwn_url": 5})", 1, "", "[json.exception.type_error.302] type must be string, but is number\n"},
        {"null", R"({"dwn_url": null})", 1, "", "[json.exception.type_error.302] type must be string, but is null\n"},
        {"fragment", R"({"dwn_url": "http://127.0.0.1/a.msi#x"})", 1, "",
         "Invalid URL: http://127.0.0.1/a.msi#x\n"},
    };
    for (const auto& c : cases) {
        fs::remove(json);
        if (c.text) write_bytes(json, *c.text);
        const ChildResult r = run();
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(r.out, "Starting Updater\nJson Path " + json.string() + "\n" + c.out_tail) << c.name;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.name << ": " << r.err;
        EXPECT_TRUE(fs::is_empty(tmp)) << c.name;  // nothing downloaded, no folder left behind
    }

    write_bytes(json, "{\"dwn_url\": ");
    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("[json.exception.parse_error.101]"), std::string::npos) << r.err;
}

TEST_F(UpdaterProgram, WithoutArgumentShowsUsageAndWaits) {
    const auto start = std::chrono::steady_clock::now();
    const ChildResult r = test::run_child({VELMAR_UPDATER_EXE});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4990));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Starting Updater\nUsage Updater.exe <DWN_JSON_PATH>\n");
}

}  // namespace
}  // namespace velmar::updater
