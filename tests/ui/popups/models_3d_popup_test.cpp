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

namespace velmar::ui {
namespace {

// Lists the models it was given on the calling thread and records the downloads asked for.
class FakeDownloader final : public pres_client::IModelsDownloader {
public:
    struct Calls {
        std::vector<std::string> names;
        std::vector<std::shared_ptr<pres_client::IProgress>> receivers;
    };
    FakeDownloader(std::vector<std::string> names, std::shared_ptr<Calls> calls)
        : names_(std::move(names)), calls_(std::move(calls)) {}
    void start(const OnModel& on_model) override {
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
};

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
    auto service = std::make_shared<test::RecordingAppService>();
    PopupContext popups(service);
    popups.push_popup(std::move(popup));
    test::UiDriver driver;
    const auto ui = [&] { popups.run_popups(); };
    driver.frame(ui);
    driver.frame(ui);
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
    driver.frame(ui);
    ASSERT_TRUE(driver.click("3D Models Download", "Close", ui));
    driver.frame(ui);
    EXPECT_EQ(popups.size(), 0u);
    // The download goes on without the popup and holds its receiver.
    EXPECT_EQ(calls->receivers[0].use_count(), 1);
}

TEST(Models3DPopUp, WithoutACatalogueServerItSaysSoAndConnectsNowhere) {
    test::UserHome home;  // "remote_endpoints" is written with empty hosts
    velmar::test::ScopedCapture net("VelmarNet");
    auto made = make_models_3d_popup();
    auto* raw = dynamic_cast<Models3DPopUp*>(made.get());
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(raw->has_catalogue());
    auto service = std::make_shared<test::RecordingAppService>();
    PopupContext popups(service);
    popups.push_popup(std::move(made));
    test::UiDriver driver;
    const auto ui = [&] { popups.run_popups(); };
    driver.frame(ui);
    raw->pick(0);
    EXPECT_FALSE(raw->progress());
    ASSERT_TRUE(driver.click("3D Models Download", "Close", ui));
    driver.frame(ui);
    EXPECT_EQ(popups.size(), 0u);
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
