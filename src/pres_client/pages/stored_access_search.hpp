#pragma once
// The models the desktop application uploaded into one remote connection.
#include "pres_client/pages/remote_store.hpp"
#include "pres_client/common/search_access.hpp"

namespace velmar::pres_client {

// The model folder's name the asset's keys carry ("pkg_Big Plot" gives "Big Plot").
std::string model_name(const UploadedAsset& asset);

class StoredAccessSearch : public ISearchAccess {
public:
    // The store outlives the access (it lives in the connection registry).
    explicit StoredAccessSearch(RemoteStore& store) : store_(&store) {}

    // One record per uploaded asset in upload order: {UUID, model name, package key, has a PNG}.
    std::vector<SearchRecord> get_records() override;
    // The PNG of the asset whose UUID equals `name` byte for byte, or empty.
    std::string get_image(std::string_view name) override;
    // Queues `name` as a chosen local model, whatever it names.
    void select_download(std::string_view name) override;
    std::string get_name() override { return "Local Search"; }

private:
    RemoteStore* store_;
};

}  // namespace velmar::pres_client
