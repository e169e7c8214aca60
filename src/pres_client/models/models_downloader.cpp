/*
 * Lists a catalogue on one background thread and passes package downloads on to PackageDownloads.
 * The listing reads all records first, then fetches and decodes one preview at a time before
 * calling the receiver. It works on shared pointers and copied callbacks, and stops when the
 * shared cancel flag is seen between steps.
 */
#include "pres_client/models/models_downloader.hpp"

#include "pres_client/models/online_search_access.hpp"
#include "pres_client/common/pres_logger.hpp"
#include "utils/images/image_codec.hpp"

#include <stdexcept>
#include <thread>

namespace velmar::pres_client {

namespace {

void list_models(const std::shared_ptr<OnlineSearchAccess>& access, const std::shared_ptr<std::atomic<bool>>& cancelled,
                 const IModelsDownloader::OnModel& on_model, const IModelsDownloader::OnFailure& on_failure) {
    std::vector<SearchRecord> records;
    try {
        records = access->fetch_records();
    } catch (const std::exception& e) {
        pres_client_logger()->info("Exception {}", e.what());
        // A cancelled listing ends without a word to the receiver.
        if (on_failure && !*cancelled) on_failure(e.what());
        return;
    }
    for (const SearchRecord& record : records) {
        if (*cancelled) return;
        // A failed request gives empty bytes instead of throwing, so it does not break off the
        // loop by itself.
        const std::string bytes = access->get_image(record.image_name);
        // Asked again because the request may have taken seconds, and the owner may be waiting in
        // its destructor.
        if (*cancelled) return;
        auto info = std::make_unique<IModelsDownloader::ModelInfo>();
        try {
            info->image = utils::decode_image_rgba(std::string_view(bytes));
        } catch (const utils::ImageDecodeError& e) {
            // A model without a picture cannot be shown in the grid.
            pres_client_logger()->warn("Preview of {} not Decoded {}", record.package_name, e.what());
            continue;
        }
        info->name = record.package_name;
        info->package_name = record.package_name;
        // A receiver that throws loses this model; the listing goes on with the next.
        try {
            on_model(std::move(info));
        } catch (const std::exception& e) {
            pres_client_logger()->error("Model {} not Taken {}", record.package_name, e.what());
        }
    }
}

}  // namespace

MDownloader::~MDownloader() {
    *cancelled_ = true;
    // The packages are cancelled after this join, when downloads_ is destroyed with the other
    // members.
    if (listing_.joinable()) listing_.join();
}

void MDownloader::start(const OnModel& on_model, const OnFailure& on_failure) {
    if (!on_model) throw std::invalid_argument("Model Listing Needs a Receiver");
    // A finished thread stays joinable until joined, so start works once per object, even after
    // the listing has ended.
    if (listing_.joinable()) throw std::logic_error("Models Already Listed");
    listing_ = std::thread(list_models, access_, cancelled_, on_model, on_failure);
}

void MDownloader::download(std::string_view name, const std::shared_ptr<IProgress>& progress) {
    // Needs no earlier start(). The name is copied because the thread outlives this call.
    downloads_.download_package(access_->endpoint(), std::string(name), progress);
}

std::unique_ptr<IModelsDownloader> create_models_downloader(const HostInfo& endpoint) {
    return std::make_unique<MDownloader>(std::make_shared<OnlineSearchAccess>(endpoint));
}

}  // namespace velmar::pres_client
