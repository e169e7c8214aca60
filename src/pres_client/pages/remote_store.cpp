#include "pres_client/pages/remote_store.hpp"

#include "pres_client/common/fifo.hpp"
#include "utils/process/uuid.hpp"

namespace velmar::pres_client {

bool Accessor::set_lists_and_windows(NameList jump, NameList move, NameList slowmo, const NameList& windows) {
    store_.jump_names = std::move(jump);
    store_.move_names = std::move(move);
    store_.slowmo_names = std::move(slowmo);
    store_.window_names = windows;
    return true;
}

bool Accessor::set_lists(NameList jump, NameList move, NameList slowmo) {
    return set_lists_and_windows(std::move(jump), std::move(move), std::move(slowmo), {});
}

ListsSnapshot Accessor::get_lists() const {
    return {store_.window_names, store_.jump_names, store_.move_names, store_.slowmo_names};
}

bool Accessor::add_current_control(const CurrentControl& control) {
    return push_capped(store_.current_controls, control, max_queued_items);
}

std::optional<CurrentControl> Accessor::pop_current_control() { return pop_front(store_.current_controls); }

bool Accessor::add_win_control(const std::string& win_name, const std::string& command) {
    return push_capped(store_.win_controls, WinControl{win_name, command}, max_queued_items);
}

std::optional<WinControl> Accessor::pop_win_control() { return pop_front(store_.win_controls); }

bool Accessor::add_uploaded_asset(std::unique_ptr<UploadedAsset> asset) {
    if (!asset) return true;
    const std::uint64_t bytes = asset->image_key.size() + asset->package_key.size() + asset->png.size();
    if (store_.uploaded_assets.size() >= max_uploads_per_connection ||
        store_.uploaded_bytes + bytes > max_upload_bytes_per_connection || (budget_ && budget_->used + bytes > budget_->limit))
        return false;
    store_.uploaded_assets.push_back({std::move(asset), utils::generate_uuid()});
    store_.uploaded_bytes += bytes;
    if (budget_) budget_->used += bytes;
    return true;
}

std::optional<std::string> Accessor::pop_model_link() { return pop_front(store_.model_links); }

std::optional<std::string> Accessor::pop_online_model_link() { return pop_front(store_.online_model_links); }

}  // namespace velmar::pres_client
