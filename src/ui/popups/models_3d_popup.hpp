#pragma once
// "3D Models Download": the catalogue's models as a grid of previews; the one clicked is
// downloaded into the offline models folder as a sub-group file with its preview beside it.
#include "pres_client/models/models_downloader.hpp"
#include "ui/popups/popup.hpp"
#include "utils/images/image.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::backend {
class ITexture2DWrap;
}

namespace velmar::vosk {

// The receiver of the one download a popup starts; written on the download's thread.
class IProgress final : public pres_client::IProgress {
public:
    explicit IProgress(utils::Image preview) : preview_(std::move(preview)) {}

    void set_progress(float fraction) { fraction_ = fraction; }
    void on_progress(const pres_client::ProgressInfo& info) override { set_progress(info.percent / 100.0f); }
    // Writes "<offline models>/<name>/<name>.png" and "<name>.sub_grp". A name that is not a plain
    // file name is refused; a folder that cannot be made fails the download.
    void on_package(std::unique_ptr<pres_client::ModelPackage> package) override;
    void on_failure(const std::string& reason) override { fail(reason); }

    float fraction() const { return fraction_; }
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    // Why the download failed; empty while it has not.
    std::string failure() const;

private:
    void fail(const std::string& reason);

    utils::Image preview_;
    std::atomic<float> fraction_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    mutable std::mutex failure_mutex_;
    std::string failure_;
};

// A single path component that is neither "." nor "..".
bool plain_file_name(const std::string& name);

}  // namespace velmar::vosk

namespace velmar::ui {

class Models3DPopUp final : public IPopUp {
public:
    using TextureMaker = std::function<std::shared_ptr<backend::ITexture2DWrap>(const std::string& name,
                                                                                 const utils::Image& image)>;

    struct ModelEntry {
        std::string name;
        std::string package_key;
        utils::Image preview;
        std::shared_ptr<backend::ITexture2DWrap> texture;
    };

    // Runs a job on a background task the application owns.
    using Retire = std::function<void(std::function<void()> job)>;

    // Starts the listing at once. Without a downloader (no catalogue server configured) the popup
    // says so and offers only "Close". The downloader's end, which may wait for a request, is
    // handed to `retire` when given, so closing the popup never waits on the network.
    Models3DPopUp(std::unique_ptr<pres_client::IModelsDownloader> downloader, TextureMaker make_texture,
                  Retire retire = {});
    ~Models3DPopUp() override;
    void exec_code() override;

    // Turns the models received so far into grid entries; UI thread only, as textures are made here.
    void take_received_models();
    const std::vector<ModelEntry>& entries() const { return entries_; }
    // Starts the download of entry `index`.
    void pick(std::size_t index);
    const std::shared_ptr<vosk::IProgress>& progress() const { return progress_; }
    bool has_catalogue() const { return downloader_ != nullptr; }
    // Why the catalogue could not be listed; empty while it has not failed.
    std::string listing_failure() const;

    // A texture "<name>tx" holding the image, from the process's render back end.
    static std::shared_ptr<backend::ITexture2DWrap> render_backend_texture(const std::string& name,
                                                                           const utils::Image& image);

private:
    struct Received {
        mutable std::mutex mutex;
        std::vector<pres_client::IModelsDownloader::ModelInfo> models;
        std::string failure;
    };

    void draw_grid();

    std::unique_ptr<pres_client::IModelsDownloader> downloader_;
    std::shared_ptr<Received> received_ = std::make_shared<Received>();
    std::vector<ModelEntry> entries_;
    std::shared_ptr<vosk::IProgress> progress_;
    TextureMaker make_texture_;
    Retire retire_;
};

// Over the configured model catalogue endpoint.
std::unique_ptr<IPopUp> make_models_3d_popup(Models3DPopUp::Retire retire = {});

}  // namespace velmar::ui
