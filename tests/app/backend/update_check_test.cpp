/*
 * Runs the update check against servers on the local machine, first through the update service
 * alone and then through the editor's back end. A scripted server gives the answers and keeps the
 * requests, while the service's hand-off and stop callbacks are replaced by recorders, so a test
 * can tell how far an accepted offer got. A back-end test installs the maker of the update object
 * before it checks for anything, either with serve() or by setting it itself. The checks run in
 * the background, so the helpers wait for them to finish before a test reads the recorded messages
 * by position.
 */
#include "app/backend/app_update.hpp"
#include "app/backend/update_service.hpp"
#include "engine/render_sync/engine_wrapper.hpp"
#include "backend_fixture.hpp"
#include "loopback.hpp"
#include "network/request_handler.hpp"
#include "platform/shell/programs.hpp"
#include "signing.hpp"
#include "test_pki.hpp"
#include "tls_test_server.hpp"

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::test {
namespace {

using ::testing::HasSubstr;

// Answers the n-th request with the n-th body (the last one from then on) and keeps the requests.
class ReplyServer {
public:
    // The list needs at least one body: with an empty one the index worked out in the handler
    // would wrap around below zero. The handler captures this, so the object has to stay where it
    // was built for as long as the server runs.
    explicit ReplyServer(std::vector<std::string> bodies)
        : bodies_(std::move(bodies)),
          server_(std::make_shared<network::FncReqHandler>(
              [this](const network::HttpRequest& request, network::HttpResponse& response) {
                  std::lock_guard lock(mutex_);
                  // The target, method and content type are copied into strings, because the
                  // request they are read from belongs to the server and the record is looked at
                  // long after the handler has returned.
                  requests_.push_back({std::string(request.target()), request.body(), std::string(request.method_string()),
                                       std::string(request[boost::beast::http::field::content_type])});
                  response.result(200);
                  // The request has already been added, so the count is at least 1 here. With two
                  // bodies, requests one, two and three pick the indexes 0, 1 and 1; with one body
                  // it is 0 each time.
                  response.body() = bodies_[std::min(requests_.size(), bodies_.size()) - 1];
                  // Works out the content length from the body, so it has to come after the body
                  // is set.
                  response.prepare_payload();
              })) {}
    explicit ReplyServer(std::string body) : ReplyServer(std::vector<std::string>{std::move(body)}) {}

    struct Request {
        std::string target, body, method, content_type;
    };
    // Returns a copy made under the lock, so a test can go through it while the handler may still
    // be adding to the original.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::uint16_t port() const { return server_.port(); }

private:
    std::vector<std::string> bodies_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    // Declared last on purpose of order: members are built from top to bottom and destroyed the
    // other way round, so the bodies, the mutex and the list exist before the handler can first
    // run and are still there while the server shuts down.
    RunningServer server_;
};

// The false selects plain HTTP, which is what ReplyServer speaks; the test with a TLS server
// passes true in the same place. The path is only the base, and the service adds "/check_update"
// to it.
vosk::UpdateServerInfo local_server(std::uint16_t port) {
    return {"127.0.0.1", std::to_string(port), false, "/vosk_prod_update"};
}

const std::string offer = R"({"update_available":true,"msi_url":"https://dl.example/a.pkg","version":"0.2.0"})";

TEST(UpdateService, PostsTheProductWithoutTheVersionSuffixToTheCheckPath) {
    ReplyServer server(R"({"update_available":false})");
    vosk::UpdateService service(local_server(server.port()), {}, {});
    EXPECT_EQ(service.check(), std::nullopt);

    ASSERT_EQ(server.requests().size(), 1u);
    // Takes a copy, not a reference: requests() returns a temporary list that is gone at the end
    // of this statement.
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/vosk_prod_update/check_update");
    EXPECT_EQ(request.content_type, "application/json");
    // Both sides are compared as parsed JSON, so the order of the keys and the spacing in the
    // posted text do not matter, but an extra or missing key fails the test.
    EXPECT_EQ(nlohmann::json::parse(request.body),
              nlohmann::json({{"edition", "Ambrel"}, {"version", "0.1.26"}, {"customer", "General Ambrel"},
                              {"platform", "win64"}}));
    // Ties the posted "0.1.26" to the full version the editor shows: the suffix is dropped for the
    // request and not from the version itself. A new version number means changing both literals.
    EXPECT_EQ(vosk::make_about_info().version, "0.1.26-beta");
}

TEST(UpdateService, ChecksAgainstTheReplyOfTheServer) {
    struct Case {
        const char* what;
        std::string body;
        bool ok;
        bool available;
        std::string text;  // the prompt, or a part of the error
    } const cases[] = {
        {"no update", R"({"update_available":false})", true, false, ""},
        {"offer", offer, true, true, "New Version 0.2.0 Available , Do you want to download now?"},
        {"flag as text", R"({"update_available":"true"})", false, false, "Update Server Answer Not Understood"},
        {"empty body", "", false, false, "No Answer From Update Server"},
        {"not json", "<html>", false, false, "Update Server Answer Not Understood"},
        {"not an object", "[1]", false, false, "Update Server Answer Not Understood"},
        {"offer without version", R"({"update_available":true,"msi_url":"https://u/a"})", false, false,
         "Update Server Answer Not Understood"},
        {"offer over plain http", R"({"update_available":true,"msi_url":"http://dl.example/a.pkg","version":"1"})",
         false, false, "Update Address Is Not Https http://dl.example/a.pkg"},
        {"offer of a local file", R"({"update_available":true,"msi_url":"file:///tmp/a.pkg","version":"1"})", false,
         false, "Not Https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own server and its own service, so an offer from one row cannot be
        // remembered in the next.
        ReplyServer server(c.body);
        vosk::AppUpdate update(std::make_unique<vosk::UpdateService>(local_server(server.port()),
                                                                     vosk::UpdateProductInfo{}, nullptr));
        const auto result = update.check();
        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_EQ(result.update_available, c.available);
        if (c.ok) {
            EXPECT_EQ(result.prompt, c.text);
            EXPECT_EQ(result.error, "");
        } else {
            // Failures are matched by a part of the message, so a failing row needs a text: an
            // empty one would match whatever error came back. Successful rows compare the whole
            // prompt, which is empty when there is no update.
            EXPECT_THAT(result.error, HasSubstr(c.text));
        }
    }
}

TEST(UpdateService, NoServerOrNoConnectionIsAFailedCheck) {
    vosk::AppUpdate unset(std::make_unique<vosk::UpdateService>(vosk::UpdateServerInfo{}, vosk::UpdateProductInfo{},
                                                                 nullptr));
    EXPECT_EQ(unset.check().error, "No Update Server");

    // The inner block ends the server before the check runs. What remains is a port number that
    // was in use a moment ago and on which this test no longer listens, so connecting to it fails.
    std::uint16_t closed_port;
    {
        ScriptedServer gone("");
        closed_port = gone.port();
    }
    vosk::AppUpdate unreachable(std::make_unique<vosk::UpdateService>(local_server(closed_port),
                                                                       vosk::UpdateProductInfo{}, nullptr));
    const auto result = unreachable.check();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Connection Problem");
}

struct Launch {
    std::string program, file;
};

TEST(UpdateService, HandsTheLastOfferedAddressToTheUpdaterAndStops) {
    TempDir tmp;
    ReplyServer server({offer, R"({"update_available":false})"});
    int stops = 0;
    std::vector<Launch> launches;
    vosk::UpdateService service(local_server(server.port()), {}, [&] { ++stops; });
    service.set_handoff(tmp.path().string(), [&](const std::string& program, const std::string& file) {
        launches.push_back({program, file});
    });

    // Nothing offered yet: nothing written, nothing started.
    service.download_and_install();
    // The service starts without an address, so this call returns before it makes a file or
    // reaches the launcher. It also leaves the stop count alone, which the total of 2 at the end
    // relies on.
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));

    ASSERT_TRUE(service.check());
    // A later negative answer keeps the address of the offer.
    EXPECT_FALSE(service.check());
    EXPECT_EQ(service.msi_url(), "https://dl.example/a.pkg");

    // A file planted at the old fixed name is neither followed nor used.
    std::filesystem::create_symlink(tmp / "elsewhere.txt", tmp / "dwn_url.json");
    service.download_and_install();
    service.download_and_install();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(std::filesystem::path(launches[0].program).filename(), "updater_");
    EXPECT_NE(launches[0].file, launches[1].file);  // a fresh name each time
    for (const auto& launch : launches) {
        const std::filesystem::path file = launch.file;
        EXPECT_EQ(file.parent_path(), tmp.path());
        EXPECT_EQ(file.extension(), ".json");
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the name begins with the prefix.
        EXPECT_EQ(file.filename().string().rfind("dwn_url-", 0), 0u) << file;
        // The mask keeps the nine read, write and execute bits and drops special ones. The
        // comparison is exact: a file that group or others could read fails, as does one the owner
        // could execute.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(slurp(file), R"({"dwn_url":"https://dl.example/a.pkg"})");
    }
    // The link made above points to a file that does not exist. Writing through it would have
    // created that file, so its absence shows that the link was not followed.
    EXPECT_FALSE(std::filesystem::exists(tmp / "elsewhere.txt"));
    EXPECT_EQ(stops, 2);
}

TEST(UpdateService, AnUpdaterThatCannotStartKeepsTheEditorRunning) {
    ReplyServer server(offer);
    TempDir tmp;
    int stops = 0;
    // Held by its own pointer first, because the hand-off has to be replaced before the service
    // moves into AppUpdate, which owns it from then on.
    auto service = std::make_unique<vosk::UpdateService>(local_server(server.port()), vosk::UpdateProductInfo{},
                                                         [&] { ++stops; });
    service->set_handoff(tmp.path().string(), [](const std::string&, const std::string&) {
        throw std::runtime_error("Cannot Start updater_");
    });
    vosk::AppUpdate update(std::move(service));
    ASSERT_TRUE(update.check().update_available);
    EXPECT_EQ(update.download_and_install(), "Cannot Start updater_");  // logged and given back, not thrown
    // The stop callback runs only after the launcher has returned normally, so a launcher that
    // throws leaves the editor running.
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));  // the unused hand-off file is gone
}

TEST(UpdateService, TheGlobalControllerIsNamedOnlyWhileItLives) {
    auto controller = std::make_unique<engine_system::EngineController>();
    {
        vosk::GlobalEngineControllerScope scope(controller.get());
        EXPECT_EQ(vosk::global_engine_controller(), controller.get());
    }
    // The scope has ended by now, before the controller is destroyed. In the other order the
    // global pointer would for a while name a controller that no longer exists.
    controller.reset();
    EXPECT_EQ(vosk::global_engine_controller(), nullptr);
    vosk::stop_global_engine_controller();  // a late updater start reaches nothing
}

// The back end's two checks over a scripted server; the offer's "OK" hands over to a recording
// launcher instead of the real updater.
class BackendUpdateTest : public AppBackendTest {
protected:
    void SetUp() override {
        AppBackendTest::SetUp();
        test::write_public_key(publisher.get(), tmp / "publisher.pem");
        write_text(updater_settings, nlohmann::json{{"trusted_publisher", (tmp / "publisher.pem").string()},
                                                    {"installer_command", {(tmp / "install.sh").string()}}}
                                         .dump());
    }
    // The maker reads the port when it is called and not when it is installed, so it finds
    // whichever server is current at that moment. A test that needs another launcher calls this
    // first for the server and then puts its own maker over this one.
    void serve(const std::string& body) {
        server = std::make_unique<ReplyServer>(body);
        app->update_maker = [this]() -> std::unique_ptr<vosk::IAppUpdate> {
            auto service = std::make_unique<vosk::UpdateService>(local_server(server->port()),
                                                                 vosk::UpdateProductInfo{}, [this] { ++stops; });
            service->set_handoff(tmp.path().string(),
                                 [this](const std::string&, const std::string& file) { handed.push_back(file); });
            return std::make_unique<vosk::AppUpdate>(std::move(service));
        };
    }
    // The flag is set before the UI service is handed over, and the wait comes last, so any
    // message of the start-up check is already in ui.shown when this returns.
    void start_up() {
        app->startup_update_check = true;
        app->set_ui_service([this]() -> vosk::ui::IService& { return ui; });
        app->finish_background_tasks();
    }
    // The menu's check, to its end.
    void check_from_the_menu() {
        app->check_for_updates();
        app->finish_background_tasks();
    }
    // The answer to the close confirmation that accepting an offer asks.
    void answer_close(bool yes) {
        // A failed assertion here leaves only this helper, not the test that called it. The
        // confirmation is then left unanswered, and the test goes on to its own expectations.
        ASSERT_EQ(ui.shown.back().info.title, "Application Close");
        EXPECT_EQ(ui.shown.back().info.message, "Do you want to close the Application?");
        ui.shown.back().answer(yes);
    }

    std::unique_ptr<ReplyServer> server;
    std::vector<std::string> handed;
    int stops = 0;
    PkeyPtr publisher = make_ec_key();
    // The order of these two members matters: the path needs the base class's tmp, and the
    // environment variable below needs the path. The variable is therefore set before SetUp writes
    // the file it names.
    const std::filesystem::path updater_settings = tmp / "updater_settings.json";
    ScopedEnv settings_env{"VELMAR_UPDATER_SETTINGS", updater_settings.string()};
};

const std::string checking = "Checking for Updates...";
// The first line is the prompt as AppUpdate gives it; the second, about the editor closing,
// appears only in the back end's window.
const std::string offer_prompt = "New Version 0.2.0 Available , Do you want to download now?\nThe editor will close to install it.";

TEST_F(BackendUpdateTest, WithoutAnUpdateTheMenuSaysSoAndTheStartUpCheckIsSilent) {
    serve(R"({"update_available":false})");
    start_up();
    EXPECT_TRUE(ui.shown.empty());

    check_from_the_menu();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].info.title, "Message Info");
    EXPECT_EQ(ui.shown[0].info.message, checking);
    EXPECT_EQ(ui.shown[1].info.title, "Message Info");
    EXPECT_EQ(ui.shown[1].info.message, "No Updates Available");
    EXPECT_FALSE(ui.shown[1].info.second_button);
}

TEST_F(BackendUpdateTest, FailedChecksShowAShortMessage) {
    serve("not json");
    start_up();
    check_from_the_menu();
    // Entry 0 is from the start-up check, entry 1 is the menu's "Checking" message and entry 2 is
    // the menu's result. Both checks fail with the same text and differ only in the title.
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Error in Checking Updates", "Message Info", "Updates Check Error info"}));
    EXPECT_EQ(ui.shown[0].info.message, "Update Server Answer Not Understood");
    EXPECT_EQ(ui.shown[2].info.message, ui.shown[0].info.message);
}

// The menu's check does not hold the UI thread: with a server that accepts TLS and never answers,
// the command returns at once having said that it checks; the result comes when the wait ends.
TEST_F(BackendUpdateTest, TheMenuCheckWaitsForASilentServerInTheBackground) {
    test::TestPki pki(tmp.path());
    // OpenSSL takes its default trusted certificates from the file this variable names, so the
    // variable has to be set before the service connects.
    ScopedEnv trust("SSL_CERT_FILE", pki.ca_file().string());
    test::TlsServerMode mode;
    mode.silent = true;
    test::TlsTestServer silent(pki.good.cert_file, pki.good.key_file, mode);
    app->update_maker = [&]() -> std::unique_ptr<vosk::IAppUpdate> {
        auto service = std::make_unique<vosk::UpdateService>(
            vosk::UpdateServerInfo{"127.0.0.1", std::to_string(silent.port()), true, "/vosk_prod_update"},
            vosk::UpdateProductInfo{}, nullptr);
        service->set_timeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(1500)});
        return std::make_unique<vosk::AppUpdate>(std::move(service));
    };
    const auto begin = std::chrono::steady_clock::now();
    app->check_for_updates();
    app->check_for_updates();  // a second click while one is under way starts nothing
    // The limit is far below both timeouts of 2000 and 1500 ms, so a check that waited for the
    // silent server on this thread would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].info.message, checking);
    // The maker refers to the local server by reference, so the background check has to end before
    // this test's locals are destroyed.
    app->finish_background_tasks();
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Message Info", "Updates Check Error info"}));
    EXPECT_EQ(ui.shown[1].info.message, "No Answer From Update Server");
}

TEST_F(BackendUpdateTest, AcceptingAnOfferSaysTheEditorClosesAndAsksTheCloseConfirmation) {
    serve(offer);
    start_up();
    check_from_the_menu();
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Update Available", "Message Info", "Message Info"}));
    for (const std::size_t offered : {0u, 2u}) {
        EXPECT_EQ(ui.shown[offered].info.message, offer_prompt);
        EXPECT_EQ(ui.shown[offered].info.first_button, "OK");
        EXPECT_EQ(ui.shown[offered].info.second_button, "Cancel");
    }
    ui.shown[2].answer(false);
    EXPECT_EQ(ui.shown.size(), 3u);
    // The prompt came from the background thread; the answer runs on this one.
    ui.shown[0].answer(true);
    answer_close(false);  // "No": the editor stays and nothing is started
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(stops, 0);
    // The first prompt is answered a second time. Each "OK" asks a new close confirmation, so the
    // list grows from three entries to four and then five, and answer_close takes the last one.
    ui.shown[0].answer(true);
    answer_close(true);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(std::filesystem::path(handed[0]).parent_path(), tmp.path());
    EXPECT_EQ(stops, 1);
}

TEST_F(BackendUpdateTest, WithoutReadableUpdaterSettingsTheEditorStaysAndSaysSo) {
    serve(offer);
    std::filesystem::remove(updater_settings);
    check_from_the_menu();
    ui.shown[1].answer(true);
    // There is no "Application Close" among the titles: the updater's settings are read before the
    // confirmation is asked, so the user is not asked to close for an update that cannot run.
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Message Info", "Message Info", "Update Failed"}));
    EXPECT_EQ(ui.shown[2].info.message, "The updater cannot run: Updater Settings Not Readable " + updater_settings.string());
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(stops, 0);
}

TEST_F(BackendUpdateTest, AnUpdaterThatDoesNotStartIsShown) {
    serve(offer);
    app->update_maker = [this]() -> std::unique_ptr<vosk::IAppUpdate> {
        auto service = std::make_unique<vosk::UpdateService>(local_server(server->port()), vosk::UpdateProductInfo{},
                                                             [this] { ++stops; });
        // The real start, of a program that is not there.
        service->set_handoff(tmp.path().string(), [this](const std::string&, const std::string& file) {
            velmar::shell::start_program({(tmp / "not-installed" / "updater_").string(), file});
        });
        return std::make_unique<vosk::AppUpdate>(std::move(service));
    };
    check_from_the_menu();
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Message Info", "Message Info"}));
    ui.shown[1].answer(true);
    answer_close(true);
    // Here the failure comes after the confirmation, because a missing program is noticed only
    // when it is started. The stop count below stays at 0, so the editor goes on running even
    // though closing was accepted.
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Message Info", "Message Info", "Application Close", "Update Failed"}));
    EXPECT_THAT(ui.shown[3].info.message, HasSubstr("updater_"));
    EXPECT_EQ(stops, 0);
}

// The whole way over HTTPS with the test CA: an accepted offer of a wrongly signed package runs
// the real updater, which refuses it and logs why; the editor's next start shows that, once.
TEST_F(BackendUpdateTest, TheLastUpdatesFailureIsShownOnTheNextStart) {
    test::TestPki pki(tmp.path());
    ScopedEnv trust("SSL_CERT_FILE", pki.ca_file().string());
    ScopedEnv private_tmp("TMPDIR", tmp.path().string());
    test::TlsServerMode mode;
    // Each target other than the package gets a text that is no signature by the publisher's key.
    // The downloads themselves succeed, so the signature is what the updater refuses.
    mode.reply = [](const std::string& target) {
        return target == "/p.msi" ? std::string("package") : std::string("not the publisher's signature");
    };
    test::TlsTestServer packages(pki.good.cert_file, pki.good.key_file, mode);
    const std::string address = "https://127.0.0.1:" + std::to_string(packages.port()) + "/p.msi";
    serve(R"({"update_available":true,"msi_url":")" + address + R"(","version":"0.2.0"})");
    std::optional<shell::ProgramOutput> updater;
    app->update_maker = [&]() -> std::unique_ptr<vosk::IAppUpdate> {
        auto service = std::make_unique<vosk::UpdateService>(local_server(server->port()), vosk::UpdateProductInfo{},
                                                             [this] { ++stops; });
        // The program the service names is ignored and the built updater is run in its place. The
        // call waits for it to end and returns its exit code, so the updater's failure is on
        // record before the next start is tried.
        service->set_handoff(tmp.path().string(), [&](const std::string&, const std::string& file) {
            updater = shell::run_program_output({VELMAR_UPDATER_EXE, file});
        });
        return std::make_unique<vosk::AppUpdate>(std::move(service));
    };
    check_from_the_menu();
    ui.shown[1].answer(true);
    answer_close(true);
    // Stays empty if the launcher was never reached, so it has to be checked before the exit code
    // is read.
    ASSERT_TRUE(updater);
    EXPECT_EQ(updater->exit_code, 1);
    // Stopping depends on the updater having started, not on its result: it exits with 1 and the
    // editor is still told to stop.
    EXPECT_EQ(stops, 1);

    // The first back end goes before others are built over the same controller. Its maker, which
    // refers to this test's locals, goes with it.
    app.reset();
    for (int start = 0; start < 2; ++start) {
        // Declared before the back end that refers to it, so it is destroyed after it. Both are
        // new in each round, so what the second start leaves out must have been cleared outside
        // them by the first.
        RecordingUIService next;
        vosk::AppBackend again(&*controller, nullptr);
        again.set_ui_service([&]() -> vosk::ui::IService& { return next; });
        if (start == 0) {
            ASSERT_EQ(next.titles(), std::vector<std::string>{"Update Failed"});
            EXPECT_THAT(next.shown[0].info.message, HasSubstr("The last update did not install: Package Signature Not Valid"));
        } else {
            EXPECT_TRUE(next.shown.empty());  // shown once
        }
    }
}

}  // namespace
}  // namespace velmar::test
