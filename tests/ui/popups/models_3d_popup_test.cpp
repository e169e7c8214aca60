// The 3D-model download popup: the grid filled from the listing, one download, and the offline copy.
#include "backend/core/texture_handles.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "support/user_home.hpp"
#include "ui/popups/models_3d_popup.hpp"
#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"
#include "utils/settings/offline_models.hpp"
#include "workspace/fake_texture.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace velmar::ui {
namespace {

// Lists the models it was given on the calling thread and records the downloads asked for.
class FakeDownloader final : public pres_client::IModelsDownloader {
public:
    struct Calls {
        std::vector<std::string> names;
        std::vector<std::shared_ptr<pres_client::IProgress>> receivers;
        bool destroyed = false;
    };
    // A listing failure, when given, is reported instead of the names.
    FakeDownloader(std::vector<std::string> names, std::shared_ptr<Calls> calls, std::string failure = {})
        : names_(std::move(names)), calls_(std::move(calls)), failure_(std::move(failure)) {}
    ~FakeDownloader() override { calls_->destroyed = true; }
    void start(const OnModel& on_model, const OnFailure& on_failure) override {
        if (!failure_.empty()) return on_failure(failure_);
        for (const auto& name : names_)
            on_model(std::make_unique<ModelInfo>(ModelInfo{name, name, utils::Image({2, 2}, utils::pixel::RGBA8)}));
    }
    void download(std::string_view name, const std::shared_ptr<pres_client::IProgress>& progress) override {
        calls_->names.emplace_back(name);
        calls_->receivers.push_back(progress);
    }

private:
    std::vector<std::string> names_;
    std::shared_ptr<Calls> calls_;
    std::string failure_;
};

// A popup in a popup queue, drawn frame by frame in a display of the given size.
struct ShownPopup {
    explicit ShownPopup(std::unique_ptr<IPopUp> popup, float width = 1280.0f, float height = 720.0f)
        : driver(width, height) {
        popups.push_popup(std::move(popup));
    }
    bool frame() { return driver.frame(ui); }
    bool click(std::string_view label) { return driver.click("3D Models Download", label, ui); }

    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    PopupContext popups{service};
    test::UiDriver driver;
    std::function<void()> ui = [this] { popups.run_popups(); };
};

std::shared_ptr<backend::ITexture2DWrap> fake_texture(const std::string& name, const utils::Image&) {
    return std::make_shared<test::FakeTexture2D>(name + "tx", backend::TextureDesc{}, 7);
}

std::unique_ptr<pres_client::ModelPackage> package(std::string name, std::string_view bytes) {
    auto made = std::make_unique<pres_client::ModelPackage>();
    made->name = std::move(name);
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
    made->data.assign(first, first + bytes.size());
    return made;
}

}  // namespace

TEST(Models3DPopUp, GridFromTheListingAndOneDownload) {
    auto calls = std::make_shared<FakeDownloader::Calls>();
    std::vector<std::string> textures;
    auto popup = std::make_unique<Models3DPopUp>(
        std::make_unique<FakeDownloader>(std::vector<std::string>{"a", "b", "no tex", "c", "d", "e%s"}, calls),
        [&](const std::string& name, const utils::Image&) -> std::shared_ptr<backend::ITexture2DWrap> {
            textures.push_back(name + "tx");
            if (name == "no tex") return nullptr;
            return std::make_shared<test::FakeTexture2D>(name + "tx", backend::TextureDesc{}, 7);
        });
    Models3DPopUp* raw = popup.get();
    ShownPopup shown(std::move(popup));
    shown.frame();
    shown.frame();
    ASSERT_EQ(raw->entries().size(), 5u);  // two rows of four cells; the one without a texture is left out
    EXPECT_EQ(raw->entries()[4].name, "e%s");
    EXPECT_EQ(textures.size(), 6u);
    EXPECT_EQ(textures[0], "atx");

    raw->pick(1);
    raw->pick(2);  // one popup downloads one model
    ASSERT_EQ(calls->names, std::vector<std::string>{"b"});
    ASSERT_TRUE(raw->progress());
    calls->receivers[0]->on_progress({25.0f, 100});
    EXPECT_FLOAT_EQ(raw->progress()->fraction(), 0.25f);
    shown.frame();
    ASSERT_TRUE(shown.click("Close"));
    shown.frame();
    EXPECT_EQ(shown.popups.size(), 0u);
    // The download goes on without the popup and holds its receiver.
    EXPECT_EQ(calls->receivers[0].use_count(), 1);
}

// A real downloader's end may wait for a request; the popup, closed on the UI thread, hands it
// to the application's background task instead.
TEST(Models3DPopUp, ClosingHandsTheDownloaderToABackgroundTask) {
    auto calls = std::make_shared<FakeDownloader::Calls>();
    std::vector<std::function<void()>> jobs;
    auto popup = std::make_unique<Models3DPopUp>(std::make_unique<FakeDownloader>(std::vector<std::string>{"a"}, calls),
                                                 fake_texture,
                                                 [&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
    ShownPopup shown(std::move(popup));
    shown.frame();
    ASSERT_TRUE(shown.click("Close"));
    shown.frame();
    EXPECT_EQ(shown.popups.size(), 0u);
    EXPECT_FALSE(calls->destroyed);
    ASSERT_EQ(jobs.size(), 1u);
    jobs.front()();
    EXPECT_TRUE(calls->destroyed);
}

// In the smallest window the editor opens (800 x 600) the popup, with rows enough to scroll, lies
// wholly inside it and "Close" works.
TEST(Models3DPopUp, TheGridFitsTheWindowAndCloseStaysReachable) {
    auto calls = std::make_shared<FakeDownloader::Calls>();
    std::vector<std::string> names;
    for (int i = 0; i < 13; ++i) names.push_back("m" + std::to_string(i));
    ShownPopup shown(std::make_unique<Models3DPopUp>(std::make_unique<FakeDownloader>(names, calls), fake_texture),
                     800.0f, 600.0f);
    for (int i = 0; i < 3; ++i) shown.frame();
    const ImGuiWindow* window = ImGui::FindWindowByName("3D Models Download");
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->Pos.x, 0.0f);
    EXPECT_GE(window->Pos.y, 0.0f);
    EXPECT_LE(window->Pos.x + window->Size.x, 800.0f);
    EXPECT_LE(window->Pos.y + window->Size.y, 600.0f);
    ASSERT_TRUE(shown.click("Close"));
    shown.frame();
    EXPECT_EQ(shown.popups.size(), 0u);
}

// A failed listing or download is shown with its reason, not left at an empty grid or at
// "Downloading..." for ever.
TEST(Models3DPopUp, FailuresAreShownWithTheirReason) {
    auto calls = std::make_shared<FakeDownloader::Calls>();
    Models3DPopUp unlisted(std::make_unique<FakeDownloader>(std::vector<std::string>{}, calls,
                                                           "Request /get_3d_assets Failed with Status 302"),
                           fake_texture);
    EXPECT_EQ(unlisted.listing_failure(), "Request /get_3d_assets Failed with Status 302");

    auto popup = std::make_unique<Models3DPopUp>(std::make_unique<FakeDownloader>(std::vector<std::string>{"pack1"}, calls),
                                                 fake_texture);
    Models3DPopUp* raw = popup.get();
    ShownPopup shown(std::move(popup));
    shown.frame();
    raw->pick(0);
    ASSERT_EQ(calls->receivers.size(), 1u);
    calls->receivers[0]->on_progress({37.5f, 800});
    EXPECT_TRUE(shown.frame());
    calls->receivers[0]->on_failure("Download of pack1 Failed with Status 500");
    EXPECT_TRUE(shown.frame());
    EXPECT_TRUE(raw->progress()->failed());
    EXPECT_FALSE(raw->progress()->done());
    EXPECT_EQ(raw->progress()->failure(), "Download of pack1 Failed with Status 500");
}

TEST(Models3DPopUp, WithoutACatalogueServerItSaysSoAndConnectsNowhere) {
    test::UserHome home;  // "remote_endpoints" is written with empty hosts
    velmar::test::ScopedCapture net("VelmarNet");
    auto made = make_models_3d_popup();
    auto* raw = dynamic_cast<Models3DPopUp*>(made.get());
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(raw->has_catalogue());
    ShownPopup shown(std::move(made));
    shown.frame();
    raw->pick(0);
    EXPECT_FALSE(raw->progress());
    ASSERT_TRUE(shown.click("Close"));
    shown.frame();
    EXPECT_EQ(shown.popups.size(), 0u);
    EXPECT_TRUE(net.sink().lines().empty());  // no connection was tried
}

TEST(Models3DPopUp, DownloadedPackagesGoToTheOfflineFolder) {
    test::UserHome home;
    const auto offline = home.root / "offline";
    ASSERT_TRUE(utils::write_offline_models(offline));
    utils::Image preview({3, 1}, utils::pixel::RGBA8);
    preview.data[0] = 9;

    vosk::IProgress progress(preview);
    progress.on_package(package("Chair", "sub group stream"));
    EXPECT_TRUE(progress.done());
    EXPECT_EQ(utils::read_file((offline / "Chair" / "Chair.sub_grp").c_str()), "sub group stream");
    const utils::Image written = utils::load_image_file_rgba((offline / "Chair" / "Chair.png").string());
    EXPECT_EQ(written.data, preview.data);

    for (const char* name : {"", "..", "../escape", "a/b", "a\\b"}) {
        vosk::IProgress refused(preview);
        refused.on_package(package(name, "x"));
        EXPECT_FALSE(refused.done()) << name;
        EXPECT_TRUE(refused.failed()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(home.root / "escape"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(offline), std::filesystem::directory_iterator()), 1);
}

}  // namespace velmar::ui
