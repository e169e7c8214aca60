#pragma once
// Feeds the editor's 3D-model download popup: lists the catalogue's models with their decoded
// previews on a background thread, and downloads the package the user picks; it owns those threads.
#include "pres_client/common/present_client.hpp"
#include "pres_client/common/remote_types.hpp"
#include "pres_client/models/model_download.hpp"
#include "utils/images/image.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace velmar::pres_client {

class OnlineSearchAccess;

class IModelsDownloader {
public:
    struct ModelInfo {
        std::string name;
        std::string package_name;
        utils::Image image;  // RGBA8
    };
    using OnModel = std::function<void(std::unique_ptr<ModelInfo>&&)>;
    using OnFailure = std::function<void(const std::string& reason)>;

    // Ends what it started: no call reaches a receiver afterwards. The destructor may wait for one
    // request under way (bounded by its deadlines), so an owner on the UI thread destroys it on a
    // background task.
    virtual ~IModelsDownloader() = default;
    // Starts one listing thread and returns at once; `on_model` is called on that thread once per
    // model whose preview could be fetched and decoded, in catalogue order. When the catalogue
    // cannot be read, `on_failure` (when set) is called there instead, with the reason.
    virtual void start(const OnModel& on_model, const OnFailure& on_failure = {}) = 0;
    // Downloads the package on a thread of its own, reporting to `progress`; a download still
    // running when the downloader goes is cancelled and reported to `progress` as a failure.
    virtual void download(std::string_view name, const std::shared_ptr<IProgress>& progress) = 0;
};

class MDownloader : public IModelsDownloader {
public:
    explicit MDownloader(std::shared_ptr<OnlineSearchAccess> access) : access_(std::move(access)) {}
    // Cancels the listing and the downloads and joins their threads.
    ~MDownloader() override;
    MDownloader(const MDownloader&) = delete;
    MDownloader& operator=(const MDownloader&) = delete;
    void start(const OnModel& on_model, const OnFailure& on_failure = {}) override;
    void download(std::string_view name, const std::shared_ptr<IProgress>& progress) override;

private:
    std::shared_ptr<OnlineSearchAccess> access_;
    // Read by the listing between requests.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::thread listing_;
    PackageDownloads downloads_;
};

// Requests nothing yet.
std::unique_ptr<IModelsDownloader> create_models_downloader(const HostInfo& endpoint);

}  // namespace velmar::pres_client
