// The phone remote as a phone meets it: the camera-move widget connects through its popups, which
// starts the local server on port 5000 and shows its address with a QR code; chromium opens that
// address, taps a camera point, and the camera moves; the local models page shows the thumbnails
// the desktop uploaded, and a tap on one imports it; nothing the pages ask for leaves the server.
#include "headless_browser.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"
#include "pres_client/client/local_address.hpp"
#include "pres_client/common/present_client.hpp"
#include "support/capture_sink.hpp"
#include "support/child_process.hpp"
#include "support/qr_reader.hpp"
#include "support/recording_app_service.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_driver.hpp"
#include "support/user_home.hpp"
#include "ui/camera_move/cam_jump_block.hpp"
#include "ui/camera_move/cam_pose.hpp"
#include "ui/camera_move/camera_move_widget.hpp"
#include "ui/popups/popup.hpp"
#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"
#include "utils/settings/offline_models.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <regex>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

fs::path output_folder() {
    const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-output" / "browser";
    fs::create_directories(folder);
    return folder;
}

// The address a phone on this machine's network is shown: its first interface that is up and not
// loopback, when there is one.
std::string expected_address() {
    for (const auto& entry : pres_client::interface_ipv4_addresses())
        if (entry.up && !entry.loopback && !entry.address.starts_with("127.")) return entry.address;
    return pres_client::local_ipv4_address();
}

// The centre of the first element the selector matches, in page pixels.
std::pair<double, double> centre_of(HeadlessBrowser& browser, const std::string& selector) {
    const json point = browser.evaluate("(() => { const r = document.querySelector(" + json(selector).dump() +
                                        ").getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
    return {point.at(0).get<double>(), point.at(1).get<double>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    utils::write_file(file, bytes);
}

TEST(PhoneRemoteBrowser, AChromiumTapMovesTheCameraAndTheModelsPageShowsThumbnails) {
    ASSERT_FALSE(HeadlessBrowser::find_chromium().empty()) << "chromium is not installed (scripts/install-deps)";
    UserHome home;
    ScopedCapture app_log("");
    ScopedCapture net_log("VelmarNet");
    ScopedCapture remote_log("PresClient");

    // In the models folder the widget's query names: a model with a 40 x 30 thumbnail, in a folder
    // whose name the browser percent-encodes, and one without a thumbnail.
    const fs::path models = utils::read_offline_models();
    fs::create_directories(models / "Big Plot");
    fs::create_directories(models / "Wuson");
    utils::Image thumbnail({40, 30}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < thumbnail.data.size(); i += 4) {
        thumbnail.data[i] = 200;
        thumbnail.data[i + 1] = 60;
        thumbnail.data[i + 3] = 255;
    }
    write_bytes(models / "Big Plot" / "Big Plot.png", utils::encode_png(thumbnail));
    write_bytes(models / "Big Plot" / "Big Plot.pkg", "big plot package");
    write_bytes(models / "Wuson" / "Wuson.pkg", "wuson package");

    // A scene camera with two camera points.
    auto scene = engine::create_scene({});
    auto camera = scene->create_object();
    camera->set_name("Cam");
    camera->add_component(std::make_shared<engine::TranslationComponent>());
    auto service = std::make_shared<RecordingAppService>();
    ui::PopupContext popups(service);
    ui::CameraMove2Widget widget("Camera Move Widget");
    widget.popups = &popups;
    std::vector<utils::Image> qr_images;
    ui::CameraMove2Widget::Hooks hooks;
    hooks.scene_roots = [&] { return scene->root_objects(); };
    hooks.find_cameras = [&](const ui::GameObjects&) { return ui::GameObjects{camera}; };
    hooks.find_window_targets = [](const ui::GameObjects&) { return std::vector<ui::WindowTarget>{}; };
    hooks.make_texture = [&](const utils::Image& image) {
        qr_images.push_back(image);
        return nullptr;
    };
    std::vector<std::string> imported;
    hooks.import_package = [&](const pres_client::ModelPackage& package) {
        imported.emplace_back(reinterpret_cast<const char*>(package.data.data()), package.data.size());
    };
    widget.set_hooks(hooks);  // the phone client is the real one: local server, polling client

    UiDriver driver;
    const auto ui = [&] {
        widget.draw_window();
        popups.run_popups();
    };
    driver.frame(ui);
    ASSERT_EQ(widget.camera(), camera);
    widget.jump_block().set_selected_style(0);
    const cam_wid::CameraPose front{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    const cam_wid::CameraPose back{{5.0f, 2.0f, -3.0f}, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    widget.jump_block().points() = {{front, "Front"}, {back, "Back Row"}};

    // "Connect Mobile", then "Through Local" in the options popup.
    ASSERT_TRUE(driver.click("Camera Move Widget", "Connect Mobile", ui));
    driver.frame(ui);
    ASSERT_TRUE(driver.click("Connecting Options", "Through Local", ui));
    for (const auto end = std::chrono::steady_clock::now() + 20s;
         widget.remote_task() != velmar::ui::CameraMove2Widget::RemoteTask::none && std::chrono::steady_clock::now() < end;)
        driver.frame(ui);
    ASSERT_TRUE(widget.connected()) << "the local server did not start";
    driver.frame(ui);

    // The popup's text carries the machine's address, and so does its QR code.
    const std::string address = expected_address();
    const std::regex shown("Encoding (http://" + std::regex_replace(address, std::regex("\\."), "\\.") +
                           ":5000/[0-9a-f]{32}/)");
    std::string url;
    for (const auto& line : app_log.sink().lines()) {
        std::smatch match;
        if (std::regex_search(line.message, match, shown)) url = match[1];
    }
    ASSERT_FALSE(url.empty()) << "the connect popup does not show http://" << address << ":5000/...";
    ASSERT_EQ(qr_images.size(), 1u);
    const fs::path qr_png = output_folder() / "connect_qr.png";
    write_bytes(qr_png, utils::encode_png(qr_images[0]));
    EXPECT_EQ(read_qr_code(qr_png), url);

    // The phone's browser opens the address and taps "Back Row" under the Jump tab.
    HeadlessBrowser browser(home.root / "chromium-profile", 390, 844, address);
    browser.navigate(url);
    ASSERT_TRUE(browser.wait_for("document.querySelectorAll('#jump-positions-list button').length === 2", 15s))
        << "the control page built no camera-point buttons";
    EXPECT_EQ(browser.evaluate("document.title"), "Download");
    EXPECT_EQ(browser.evaluate("document.getElementById('jump_Back Row').textContent"), "Back Row");
    const auto [tab_x, tab_y] = centre_of(browser, "button.tablinks");
    browser.click(tab_x, tab_y);
    ASSERT_TRUE(browser.wait_for("getComputedStyle(document.getElementById('Jump')).display === 'block'", 5s));
    write_bytes(output_folder() / "control_page.png", browser.screenshot_png());
    // Fingers, not mouse pointers: every button and link of the page is at least 44 CSS px high.
    EXPECT_EQ(browser.evaluate("[...document.querySelectorAll('button, a')].filter(b => b.offsetParent !== null)"
                               ".map(b => b.getBoundingClientRect().height).filter(h => h < 44).length"),
              0)
        << browser.evaluate("[...document.querySelectorAll('button, a')].map(b => b.textContent.trim() + ' ' +"
                            " b.getBoundingClientRect().height)").dump();
    const auto [point_x, point_y] = centre_of(browser, "[id='jump_Back Row']");
    browser.click(point_x, point_y);

    // The desktop's client collects the tap; the widget moves the camera to the point.
    const auto translation = [&] { return cam_wid::translation_of(camera)->translate; };
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (translation() != back.translate && std::chrono::steady_clock::now() < end) {
        driver.frame(ui);
        widget.update();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(translation(), back.translate) << "the tap did not move the camera";

    // The local models page shows the uploaded thumbnail, and the model without one by its name;
    // a tap on either imports it.
    const auto models_page = url + "Local_3D_Import";
    browser.navigate(models_page);
    EXPECT_TRUE(browser.wait_for("(() => { const i = [...document.querySelectorAll('.image-container img')];"
                                 " return document.querySelectorAll('.model-item').length === 2 && i.length === 1 &&"
                                 " i.every(x => x.complete && x.naturalWidth === 40); })()",
                                 15s))
        << "the local models page does not show both models";
    EXPECT_EQ(browser.evaluate("[...document.querySelectorAll('.download-link a')].map(a => a.textContent).sort()"),
              json::array({"Big Plot", "Wuson"}));
    write_bytes(output_folder() / "local_models_page.png", browser.screenshot_png());
    const auto import_by_tap = [&](const std::string& selector, const std::string& package) {
        browser.navigate(models_page);
        ASSERT_TRUE(browser.wait_for("document.querySelector(" + json(selector).dump() + ") !== null", 15s)) << selector;
        const auto [x, y] = centre_of(browser, selector);
        browser.click(x, y);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::find(imported.begin(), imported.end(), package) == imported.end() && std::chrono::steady_clock::now() < until) {
            driver.frame(ui);
            widget.update();
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_NE(std::find(imported.begin(), imported.end(), package), imported.end()) << "a tap on " << selector << " imported nothing";
    };
    import_by_tap(".model-picture img", "big plot package");
    import_by_tap(".model-placeholder", "wuson package");

    // Nothing the pages asked for left the editor's server.
    for (const std::string& requested : browser.requested_urls())
        EXPECT_TRUE(requested.starts_with("http://" + address + ":5000/") || requested.starts_with("data:") ||
                    requested == "about:blank")
            << requested;

    widget.disconnect_remote();
    widget.collect_remote_task(true);
}

}  // namespace
}  // namespace velmar::test
