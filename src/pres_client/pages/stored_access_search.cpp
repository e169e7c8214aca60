#include "pres_client/pages/stored_access_search.hpp"

#include "pres_client/pages/page_controller.hpp"
#include "pres_client/common/pres_logger.hpp"

namespace velmar::pres_client {

std::string model_name(const UploadedAsset& asset) {
    for (const auto& [key, prefix] : {std::pair{&asset.package_key, "pkg_"}, std::pair{&asset.image_key, "img_"}}) {
        if (key->starts_with(prefix) && key->size() > 4) return key->substr(4);
    }
    return asset.package_key.empty() ? asset.image_key : asset.package_key;
}

std::vector<SearchRecord> StoredAccessSearch::get_records() {
    std::vector<SearchRecord> records;
    records.reserve(store_->uploaded_assets.size());
    for (const auto& [asset, uuid] : store_->uploaded_assets)
        records.push_back({uuid, model_name(*asset), asset->package_key, !asset->png.empty()});
    return records;
}

std::string StoredAccessSearch::get_image(std::string_view name) {
    pres_client_logger()->debug("Access Image Path {}", name);
    for (const auto& [asset, uuid] : store_->uploaded_assets)
        if (uuid == name) return asset->png;
    return {};
}

void StoredAccessSearch::select_download(std::string_view name) {
    pres_client_logger()->debug("Selection on DwnLink {}", name);
    check_command_size(name);
    if (!queue_model_link(*store_, store_->model_links, std::string(name))) refuse_full_queue();
}

}  // namespace velmar::pres_client
