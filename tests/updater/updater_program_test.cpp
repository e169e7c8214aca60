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

#include <algorithm>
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

// The output without its progress reports, and the last of them.
std::pair<std::string, std::string> split_progress(std::string out) {
    static const std::string report = "\rDownload Progress: ";
    std::string last;
    // After an erase the search resumes at the same position, because the next report may now
    // begin exactly there.
    for (auto at = out.find(report); at != std::string::npos; at = out.find(report, at)) {
        // Relies on each report ending in a percent sign, so the server must have announced a
        // length.
        const auto end = out.find('%', at);
        last = out.substr(at, end + 1 - at);
        out.erase(at, end + 1 - at);
    }
    return {out, last};
}

// The updater's own closing line; the HTTP client's log lines may come before it.
std::string last_line(const std::string& text) {
    // A closing newline is not taken as the start of another line, but it stays in the result: for
    // "a\nb\n" end is 3, the newline at 1 is found, and "b\n" is returned.
    const auto end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const auto start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

using Reply = test::TlsReply;

// Answers the targets it was given over HTTPS with the test CA's certificate, 404 to the rest,
// and remembers what was asked.
class PackageServer {
public:
    // replies_ is declared before server_, so the answers are in place before the server starts
    // and are destroyed only after it has gone.
    PackageServer(const test::TestPki& pki, std::map<std::string, Reply> replies, test::TlsServerMode mode = {})
        : replies_(std::move(replies)), server_(pki.good.cert_file, pki.good.key_file, with_answers(mode)) {}

    std::string url(const std::string& target) const { return server_.url(target); }
    std::vector<std::string> targets() const { return server_.targets(); }
    std::vector<std::string> hosts() const { return server_.hosts(); }
    std::uint16_t port() const { return server_.port(); }

private:
    test::TlsServerMode with_answers(test::TlsServerMode mode) const {
        // The callback holds a pointer to this object, which must therefore stay where it was
        // built. The map is const, so looking up a target needs no lock.
        mode.answer = [this](const std::string& target) {
            const auto it = replies_.find(target);
            return it == replies_.end() ? Reply{404, "not here"} : it->second;
        };
        return mode;
    }

    const std::map<std::string, Reply> replies_;
    test::TlsTestServer server_;
};

// Gives each test its own directory with a test CA, a publisher key, settings and a shell script
// acting as the installer. A test starts a PackageServer, writes its address with hand_off(),
// calls run(), and then inspects the output, the log and the files left behind. The child's TMPDIR
// points to tmp, so an empty tmp shows that the run cleaned up.
class UpdaterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(tmp);
        test::write_public_key(publisher.get(), dir / "publisher.pem");
        // The script copies the package first, then writes its arguments to a .part file and
        // renames it. Once installed.txt exists, both it and the copy are therefore complete. The
        // empty for loop leaves the last argument in $last.
        const std::string installed = (dir / "installed.txt").string();
        // Keeps a copy of the package (its last argument): the updater removes its own once the
        // installer has ended.
        write_bytes(script, "#!/bin/sh\nfor last; do :; done; cp \"$last\" '" + copied.string() + "' && printf '%s\\n' \"$@\" > '" +
                                installed + ".part' && mv '" + installed + ".part' '" + installed + "'\n");
        ::chmod(script.c_str(), 0755);
        write_settings({script.string(), "--quiet"});
    }

    void write_settings(const std::vector<std::string>& command) {
        // The publisher's file name is relative and is resolved against the folder of the settings
        // file, not the working directory.
        write_bytes(settings, nlohmann::json{{"trusted_publisher", "publisher.pem"}, {"installer_command", command}}.dump());
    }

    // A run removes this file after reading it, so it has to be written again before the next run.
    void hand_off(const std::string& address) { write_bytes(json, nlohmann::json{{"dwn_url", address}}.dump()); }

    ChildResult run(std::map<std::string, std::optional<std::string>> env = {}) {
        // emplace leaves an existing entry alone, so what the test passes wins over these
        // defaults, including a nullopt that removes a variable.
        env.emplace("TMPDIR", tmp.string());
        env.emplace("VELMAR_UPDATER_SETTINGS", settings.string());
        env.emplace("SSL_CERT_FILE", pki.ca_file().string());
        env.emplace("XDG_CONFIG_HOME", dir.path().string());
        return test::run_child({VELMAR_UPDATER_EXE, json.string()}, env);
    }

    // The updater's log of its run, in the log folder.
    std::string log_text() const { return slurp(dir / ".dodozivuzi" / ".voskeditorlog" / "updater.log"); }

    // The installer's arguments, one per line, once it has run.
    std::string wait_installed() const {
        // The deadline keeps a test from hanging when the installer never runs.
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
        // A run that stopped before choosing a place for the package printed no path, which gives
        // an empty one here.
        if (at == std::string::npos) return {};
        const auto start = at + key.size();
        return r.out.substr(start, r.out.find('\n', start) - start);
    }

    // Must stay first: the PKI and the paths below are built from it, and it has to outlive them.
    test::TempDir dir;
    test::TestPki pki{dir.path()};
    const fs::path copied = dir / "copied.msi";
    const fs::path tmp = dir / "tmp";
    const fs::path shared_installer = tmp / "installer.msi";  // the name a planted file would take
    const fs::path json = dir / "dwn_url.json";
    const fs::path settings = dir / "settings.json";
    const fs::path script = dir / "install.sh";
    test::PkeyPtr publisher = test::make_ec_key();
};

TEST_F(UpdaterProgram, InstallsAVerifiedPackage) {
    // The length of 11 counts the zero byte after "MSI", so the package is binary data and not
    // just text.
    const std::string package = std::string("MSI\0package", 11) + std::string(5000, 'z');
    // The signature's address has .sig added to the path, before the query, which is kept
    // unchanged.
    PackageServer server(pki, {{"/pkg/setup.msi?v=2", {200, package}}, {"/pkg/setup.msi.sig?v=2", {200, sign(package)}}});
    hand_off(server.url("/pkg/setup.msi?v=2"));
    // Another user's link at the shared name must not lead the download into its target.
    const fs::path victim = dir / "victim.txt";
    write_bytes(victim, "keep me");
    fs::create_symlink(victim, shared_installer);

    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const fs::path installer = installer_of(r);
    ASSERT_EQ(installer.filename(), "installer.msi") << r.out;
    // The package lies exactly one folder below tmp, which is the run's private folder.
    EXPECT_EQ(installer.parent_path().parent_path(), tmp);
    // The number of progress reports depends on how the bytes arrive, so they are taken out before
    // the exact comparison.
    const auto [out, last_report] = split_progress(r.out);
    EXPECT_EQ(out, "Starting Updater\nJson Path " + json.string() + "\nInstaller Path " + installer.string() +
                       "\n\rDownload End \nGoing to Install\n/i \"" + installer.string() + "\" /norestart\nRunning " +
                       script.string() + " --quiet \"" + installer.string() + "\"\n");
    EXPECT_EQ(last_report, "\rDownload Progress: 100%");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(slurp(victim), "keep me");
    // The link must survive as well as its target: the run neither follows nor replaces a file it
    // did not create.
    EXPECT_TRUE(fs::is_symlink(shared_installer));
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer.string() + "\n");
    EXPECT_EQ(slurp(copied), package);
    // The signature is fetched first; the request names the port the server listens on.
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/pkg/setup.msi.sig?v=2", "/pkg/setup.msi?v=2"}));
    EXPECT_EQ(server.hosts(), std::vector<std::string>(2, "127.0.0.1:" + std::to_string(server.port())));
    // Nothing of the run is left: the hand-off file is gone once read, the private folder once
    // the installer has ended.
    EXPECT_FALSE(fs::exists(json));
    // The link was planted by this test, so it is removed before checking that the run left
    // nothing.
    fs::remove(shared_installer);
    EXPECT_TRUE(fs::is_empty(tmp));
    const std::string log = log_text();
    EXPECT_NE(log.find("Package Signature Verified\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("Installer Ended\nUpdate Done\n")) << log;
}

TEST_F(UpdaterProgram, LargePackageArrivesInChunksWithProgress) {
    std::string package(9 * 1024 * 1024 + 123, '\0');
    // The byte pattern repeats every 256 bytes but shifts by one with each 4096-byte block: offset
    // 0 holds 0 and offset 4096 holds 1. A lost, repeated or swapped block therefore changes the
    // content.
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 + i / 4096);
    PackageServer server(pki, {{"/big.msi", {200, package}}, {"/big.msi.sig", {200, sign(package)}}});
    hand_off(server.url("/big.msi"));

    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const fs::path installer = installer_of(r);
    // The last report must be the full 100 percent, directly followed by the end message.
    EXPECT_NE(r.out.find("\rDownload Progress: 100%\rDownload End \n"), std::string::npos);
    std::size_t reports = 0;
    // Stepping one past the match skips its carriage return, so the same report is not counted
    // twice.
    for (auto at = r.out.find("\rDownload Progress: "); at != std::string::npos;
         at = r.out.find("\rDownload Progress: ", at + 1))
        ++reports;
    EXPECT_GT(reports, 1u);
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer.string() + "\n");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary data on a
    // mismatch.
    EXPECT_TRUE(slurp(copied) == package);
}

// A slow server that keeps sending is followed to the end, with progress as the bytes arrive;
// over an IPv6 literal address.
TEST_F(UpdaterProgram, SlowServerOverIpv6IsFollowedWithProgress) {
    const std::string package(2500, 'p');
    test::TlsServerMode mode;
    mode.ipv6 = true;
    // At this rate the 2500 bytes take about two and a half seconds, long enough for several
    // separate reports.
    mode.bytes_per_second = 1000;
    PackageServer server(pki, {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, sign(package)}}}, mode);
    hand_off(server.url("/p.msi"));
    // Makes sure the address really is a bracketed IPv6 literal; otherwise the rest would pass
    // without testing it.
    ASSERT_EQ(server.url("/p.msi").rfind("https://[::1]:", 0), 0u);

    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<int> percents;
    // The report's fixed text is 20 characters long, so the number begins at offset 20, and stoi
    // stops at the percent sign.
    for (auto at = r.out.find("\rDownload Progress: "); at != std::string::npos;
         at = r.out.find("\rDownload Progress: ", at + 1))
        percents.push_back(std::stoi(r.out.substr(at + 20)));
    EXPECT_GE(percents.size(), 3u) << r.out;
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer_of(r).string() + "\n");
    EXPECT_EQ(slurp(copied), package);
}

// Every way the package can fail to arrive or to prove its publisher: exit 1, the reason on the
// error stream and in the log, and no installer started.
TEST_F(UpdaterProgram, StartsNothingUnlessThePackageArrivesSigned) {
    const std::string package = "the real package";
    auto stranger = test::make_ec_key();
    // In error, {} stands for the package's path, which is known only once the run has printed it.
    struct Case {
        const char* name;
        std::map<std::string, Reply> replies;
        std::string error;
        std::vector<std::string> targets;  // asked for, in order
    };
    // The signature is asked for first, so a problem seen in it alone must end the run without a
    // request for the package.
    const std::vector<std::string> both{"/p.msi.sig", "/p.msi"};
    const std::vector<std::string> signature_only{"/p.msi.sig"};
    // The size rows lie one byte past their limits: 64 * 1024 + 1 is 65537 against 65536, and 2 <<
    // 30 | 1 is 2147483649 against 2147483648. For the package only the announced length is that
    // large; the body stays short, so the refusal must come from the announcement.
    const Case cases[] = {
        {"package missing", {{"/p.msi.sig", {200, sign(package)}}}, "Package Download Failed (HTTP status 404)\n", both},
        {"server error", {{"/p.msi", {500, package}}, {"/p.msi.sig", {200, sign(package)}}},
         "Package Download Failed (HTTP status 500)\n", both},
        {"signature missing", {{"/p.msi", {200, package}}}, "Signature Download Failed (HTTP status 404)\n", signature_only},
        {"signature of another publisher", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, test::sign(stranger.get(), package)}}},
         "Package Signature Not Valid {}\n", both},
        {"signature of other bytes", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, sign("another package")}}},
         "Package Signature Not Valid {}\n", both},
        {"empty signature", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, ""}}}, "Package Signature Empty {}.sig\n",
         signature_only},
        {"signature too large", {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, std::string(64 * 1024 + 1, 's')}}},
         "Signature Larger than 65536 Bytes\n", signature_only},
        {"package too large", {{"/p.msi", {200, package, std::uint64_t{2} << 30 | 1}}, {"/p.msi.sig", {200, sign(package)}}},
         "Package Larger than 2147483648 Bytes\n", both},
    };
    for (const auto& c : cases) {
        PackageServer server(pki, c.replies);
        hand_off(server.url("/p.msi"));
        const ChildResult r = run();
        EXPECT_EQ(r.exit_code, 1) << c.name;
        std::string error = c.error;
        // Done after the run, since the private folder's name is part of the output.
        if (const auto at = error.find("{}"); at != std::string::npos) error.replace(at, 2, installer_of(r).string());
        EXPECT_EQ(last_line(r.err), error) << c.name;
        EXPECT_TRUE(log_text().ends_with("Update Failed: " + error)) << c.name << ": " << log_text();
        EXPECT_EQ(r.out.find("Going to Install"), std::string::npos) << c.name;
        // All rows share one directory, so an installer started by an earlier row would show here
        // too.
        EXPECT_FALSE(fs::exists(dir / "installed.txt")) << c.name;
        EXPECT_EQ(server.targets(), c.targets) << c.name;
        EXPECT_TRUE(fs::is_empty(tmp)) << c.name;
    }
}

TEST_F(UpdaterProgram, TruncatedDownloadsAreFailures) {
    // A short body and one cut off in the middle of a long one.
    for (const std::size_t announced : {std::size_t{1000}, std::size_t{10 * 1024 * 1024}}) {
        // The body is 100 bytes short of what is announced, for instance 900 of 1000. It is signed
        // exactly as sent, so the signature would verify and only the missing bytes can cause the
        // failure.
        const std::string sent(announced - 100, 'x');
        PackageServer server(pki, {{"/p.msi", {200, sent, announced}}, {"/p.msi.sig", {200, sign(sent)}}});
        hand_off(server.url("/p.msi"));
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
    PackageServer server(pki, {{"/p.msi", {200, package}}, {"/p.msi.sig", {200, sign(package)}}});
    hand_off(server.url("/p.msi"));

    // Without settings nothing is fetched: nothing downloaded could be checked or installed.
    ChildResult r = run({{"VELMAR_UPDATER_SETTINGS", (dir / "none.json").string()}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Updater Settings Not Readable " + (dir / "none.json").string() + "\n");
    EXPECT_EQ(r.out.find("Going to Install"), std::string::npos);
    // The server was running and the hand-off file was valid, so an empty list shows that the
    // settings are checked before the first request.
    EXPECT_TRUE(server.targets().empty());
    EXPECT_TRUE(log_text().ends_with("Update Failed: Updater Settings Not Readable " + (dir / "none.json").string() + "\n"));

    hand_off(server.url("/p.msi"));
    write_settings({(dir / "no-such-installer").string()});
    r = run();
    EXPECT_EQ(r.exit_code, 1);
    // Searched for rather than compared whole, so other text may surround the message.
    EXPECT_NE(r.err.find("Cannot Start " + (dir / "no-such-installer").string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "installed.txt"));

    // An installer that fails is a failed update.
    hand_off(server.url("/p.msi"));
    // Overwriting keeps the execute permission set in SetUp, so the script starts and its exit
    // code 3 is what fails the update.
    write_bytes(script, "#!/bin/sh\nexit 3\n");
    write_settings({script.string()});
    r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(last_line(r.err), "Installer Ended With Code 3\n");
    // The private folder must go even when the installer fails.
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(UpdaterProgram, DownloadsOverHttpsFromATrustedServerOnly) {
    const std::string package = "secure package";
    PackageServer server(pki, {{"/s/setup.msi", {200, package}}, {"/s/setup.msi.sig", {200, sign(package)}}});
    hand_off(server.url("/s/setup.msi"));

    ChildResult r = run({{"SSL_CERT_FILE", std::nullopt}});  // the test CA is not trusted
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("Connection Problem\n"), std::string::npos) << r.err;
    // The run has to fail before it chooses a place for the package.
    EXPECT_EQ(r.out.find("Installer Path"), std::string::npos);

    hand_off(server.url("/s/setup.msi"));
    r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(wait_installed(), "--quiet\n" + installer_of(r).string() + "\n");
    EXPECT_EQ(slurp(copied), package);

    // A plain address is refused before anything is asked, whatever listens there.
    hand_off("http://127.0.0.1:" + std::to_string(server.port()) + "/s/setup.msi");
    r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(last_line(r.err), "Download Url Is Not Https http://127.0.0.1:" + std::to_string(server.port()) +
                                    "/s/setup.msi\n");
    EXPECT_EQ(server.targets().size(), 2u);  // only the run above
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(UpdaterProgram, HandOffFileProblems) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: no file
        int exit_code;
        std::string out_tail;
        std::string err;
    };
    // A document without the address is no error: the run says so and exits with 0. An address of
    // the wrong type or form exits with 1. The whole output is compared, so a failing row must
    // print nothing after the path line.
    const Case cases[] = {
        {"missing", std::nullopt, 1, "", "Cannot Read File " + json.string() + "\n"},
        {"array", "[\"https://127.0.0.1/a.msi\"]", 0, "No Download Url\n", ""},
        {"no address", R"({"url": "https://127.0.0.1/a.msi"})", 0, "No Download Url\n", ""},
        {"number", R"({"dwn_url": 5})", 1, "", "[json.exception.type_error.302] type must be string, but is number\n"},
        {"null", R"({"dwn_url": null})", 1, "", "[json.exception.type_error.302] type must be string, but is null\n"},
        {"fragment", R"({"dwn_url": "https://127.0.0.1/a.msi#x"})", 1, "",
         "Invalid URL: https://127.0.0.1/a.msi#x\nInvalid Download Url https://127.0.0.1/a.msi#x\n"},
        {"port out of range", R"({"dwn_url": "https://127.0.0.1:99999/a.msi"})", 1, "",
         "Invalid URL: https://127.0.0.1:99999/a.msi\n"},
    };
    for (const auto& c : cases) {
        // Clears the path first, so the row without a file really starts without one.
        fs::remove(json);
        if (c.text) write_bytes(json, *c.text);
        const ChildResult r = run();
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(r.out, "Starting Updater\nJson Path " + json.string() + "\n" + c.out_tail) << c.name;
        // Only the beginning is compared, so further lines may follow the listed text.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.name << ": " << r.err;
        EXPECT_TRUE(fs::is_empty(tmp)) << c.name;  // nothing downloaded, no folder left behind
        EXPECT_FALSE(fs::exists(json)) << c.name;  // read once, then removed
    }

    write_bytes(json, "{\"dwn_url\": ");
    const ChildResult r = run();
    EXPECT_EQ(r.exit_code, 1);
    // Only the parser's error identifier is checked, not the wording and position after it.
    EXPECT_NE(r.err.find("[json.exception.parse_error.101]"), std::string::npos) << r.err;
}

TEST_F(UpdaterProgram, WithoutArgumentShowsUsageAndWaits) {
    const auto start = std::chrono::steady_clock::now();
    // Calls run_child directly, because run() would add the hand-off path as an argument.
    const ChildResult r = test::run_child({VELMAR_UPDATER_EXE});
    // A steady clock is used so that a change of system time cannot upset the measurement. The
    // child's start and end count towards the time, so only a lower bound is checked.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4990));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Starting Updater\nUsage Updater.exe <DWN_JSON_PATH>\n");
}

}  // namespace
}  // namespace velmar::updater
