// Connecting and disconnecting the phone remote run beside the UI: a relay that accepts and never
// speaks, or a local server whose catalogue request stalls, never stops the frames.
#include "engine/components/translation_component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "pres_client/client/client_factory.hpp"
#include "pres_client/client/local_present_client.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/camera_move/camera_move_widget.hpp"
#include "ui/popups/popup.hpp"

#include "loopback.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace velmar::ui {
namespace {

using namespace std::chrono_literals;
using Task = CameraMove2Widget::RemoteTask;

// The widget with one camera, its popups and a headless UI, the client made by `make_client`.
struct RemoteFixture {
    // The hooks capture `this`, so the fixture has to stay at one address: a copy or a move would
    // leave them pointing at the old object. `find_cameras` ignores the roots it is given and
    // answers with the one camera, so what the scene search finds plays no part here.
    explicit RemoteFixture(decltype(CameraMove2Widget::Hooks::make_client) make_client) {
        camera->set_name("Cam");
        camera->add_component(std::make_shared<engine::TranslationComponent>());
        widget.popups = &popups;
        CameraMove2Widget::Hooks hooks;
        hooks.scene_roots = [this] { return scene->root_objects(); };
        hooks.find_cameras = [this](const GameObjects&) { return GameObjects{camera}; };
        hooks.find_window_targets = [](const GameObjects&) { return std::vector<WindowTarget>{}; };
        hooks.make_texture = [](const utils::Image&) { return nullptr; };
        hooks.make_client = std::move(make_client);
        widget.set_hooks(hooks);
        // One frame is drawn with the hooks in place before a test clicks anything.
        frame();
    }
    void frame() {
        driver.frame([this] {
            widget.draw_window();
            popups.run_popups();
        });
        widget.update();
    }
    // Frames for `span` while the widget stays in `task`: none of them may wait on the network.
    void frames_during(Task task, std::chrono::milliseconds span) {
        // Two limits work together. 250ms catches a single blocked frame, and the count catches
        // frames that are all somewhat slow: over 1s, more than 20 frames means an average below
        // about 48ms each, the 5ms sleep included.
        const auto end = std::chrono::steady_clock::now() + span;
        int frames = 0;
        while (std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            frame();
            EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms) << "a frame waited on the network";
            // Checked after each frame, the first included, so the task must already be running on
            // entry. One that ended early would leave nothing to wait on and the timings would
            // prove nothing.
            EXPECT_EQ(widget.remote_task(), task);
            ++frames;
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_GT(frames, 20);
    }
    // Frames until the task under way is done.
    bool frames_until_done() {
        // The deadline turns a task that never ends into a false result instead of a hung test.
        // The frame comes before the check, so `widget.update()` runs at least once.
        for (const auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
            frame();
            if (widget.remote_task() == Task::none) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // The order of the members matters: `camera` is made from `scene` and `popups` from `service`.
    // `widget` holds a pointer to `popups`, so it is declared later and destroyed first.
    std::shared_ptr<engine::IScene> scene = engine::create_scene({});
    std::shared_ptr<engine::IGameObject> camera = scene->create_object();
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    PopupContext popups{service};
    CameraMove2Widget widget{"Camera Move Widget"};
    test::UiDriver driver;
};

TEST(CameraMoveRemoteTasks, ARelayThatNeverSpeaksLeavesTheFramesRunning) {
    test::ScopedCapture log("");
    test::ScopedCapture net("VelmarNet");
    // Held by pointer so that the test can end the listener midway with `reset()`. The port is
    // copied out as text, and the client maker needs nothing from `relay` itself.
    auto relay = std::make_unique<test::ScriptedServer>("");  // accepts, never speaks
    const std::string port = std::to_string(relay->port());
    RemoteFixture f([port](const std::shared_ptr<pres_client::IPresentQuery>& query, std::string_view) {
        // The relay mode's client, on this listener instead of the relay host's port 443.
        return std::make_unique<pres_client::impl::PresentClient>("/vosk_mobile_connect_sync", "127.0.0.1", port, 200ms,
                                                                  true, query);
    });
    // The drawing half of `frame()`, for the clicks. It leaves out `widget.update()`, which runs
    // only through `frame()`.
    const auto ui = [&] {
        f.widget.draw_window();
        f.popups.run_popups();
    };
    ASSERT_TRUE(f.driver.click("Camera Move Widget", "Connect Mobile", ui));
    f.frame();
    ASSERT_TRUE(f.driver.click("Connecting Options", std::string(pres_client::relay_mode), ui));
    f.frames_during(Task::connecting, 1s);

    relay.reset();  // the relay goes: the connect fails, and says so
    ASSERT_TRUE(f.frames_until_done());
    EXPECT_FALSE(f.widget.connected());
    // The count is exact: a popup left over from connecting would fail here as surely as a missing
    // one.
    EXPECT_EQ(f.popups.size(), 1u);
    EXPECT_TRUE(log.contains("Mobile Connect Failed", spdlog::level::err));
}

TEST(CameraMoveRemoteTasks, ADisconnectWaitingOnAStalledCatalogueLeavesTheFramesRunning) {
    test::ScopedCapture net("VelmarNet");
    test::ScopedCapture remote("PresClient");
    auto catalogue = std::make_unique<test::ScriptedServer>("");  // accepts, never answers
    const pres_client::HostInfo catalogue_host{"127.0.0.1", std::to_string(catalogue->port()), true, std::nullopt};
    // Written when the client is made and read on the phone's thread, hence atomic. It stands
    // before the fixture, like `catalogue_host`, because the client maker holds both by reference.
    std::atomic<std::uint16_t> server_port{0};
    RemoteFixture f([&](const std::shared_ptr<pres_client::IPresentQuery>&, std::string_view) {
        auto factory = [](std::uint16_t port) {
            return std::make_unique<pres_client::impl::PresentClient>("/", "127.0.0.1", std::to_string(port), 200ms, false,
                                                                      nullptr);
        };
        auto local = std::make_unique<pres_client::impl::ILocalPresentClient>(factory, catalogue_host, 0);
        // The port is known only once the client exists, and is read before ownership passes to
        // the caller.
        server_port = local->server_port();
        return local;
    });
    const auto ui = [&] {
        f.widget.draw_window();
        f.popups.run_popups();
    };
    f.widget.connect_remote(std::string(pres_client::local_mode));
    ASSERT_TRUE(f.frames_until_done());
    // Being done is not enough: a failed connect also ends in `Task::none`, as the relay test
    // shows.
    ASSERT_TRUE(f.widget.connected());
    f.frame();
    ASSERT_TRUE(f.driver.click("Connection Pop Up", "Close", ui));

    // The phone opens the online models: the server's thread waits on the catalogue.
    std::string base;
    // The server's path is taken from its log line, 32 lowercase hex digits with a slash put in
    // front. With several matching lines the last one wins.
    for (const auto& line : remote.sink().lines()) {
        std::smatch match;
        if (std::regex_search(line.message, match, std::regex("^Unique ID to Connect ([0-9a-f]{32})$"))) base = "/" + match[1].str();
    }
    ASSERT_FALSE(base.empty());
    // The request gets its own thread because it stays blocked while the catalogue is silent, and
    // the test's thread has frames to draw.
    std::thread phone([&] {
        test::run_curl("http://127.0.0.1:" + std::to_string(server_port.load()) + base + "/Online_3D_Import");
    });
    const auto asked = [&] {
        for (const auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(10ms))
            if (remote.contains("Connecting Via")) return true;
        return false;
    };
    // Disconnecting before the server has reached the catalogue would find nothing stalled, so the
    // log line is awaited first.
    ASSERT_TRUE(asked());
    ASSERT_TRUE(f.driver.click("Camera Move Widget", "Disconnect Mobile Remote", ui));
    f.frames_during(Task::disconnecting, 1s);

    catalogue.reset();  // the catalogue request ends; the server stops
    ASSERT_TRUE(f.frames_until_done());
    EXPECT_FALSE(f.widget.connected());
    // The thread uses `base` and `server_port` by reference, so it is joined before they go out of
    // scope.
    phone.join();
}

}  // namespace
}  // namespace velmar::ui
