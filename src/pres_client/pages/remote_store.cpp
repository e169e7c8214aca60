#include "pres_client/pages/remote_store.hpp"

#include "pres_client/common/fifo.hpp"
#include "utils/process/uuid.hpp"

#include <numeric>

namespace velmar::pres_client {

namespace {

std::uint64_t size_of(const std::string& text) { return text.size(); }
std::uint64_t size_of(const CurrentControl& control) { return sizeof control + control.command.size(); }
std::uint64_t size_of(const WinControl& control) { return sizeof control + control.win_name.size() + control.command.size(); }
std::uint64_t size_of(const NameList& names) {
    return std::accumulate(names.begin(), names.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const std::string& name) { return sum + sizeof name + name.size(); });
}

// Takes `bytes` out of the connection's and the shared byte caps; false when either is spent.
bool reserve(RemoteStore& store, std::uint64_t bytes) {
    if (store.queued_bytes + bytes > max_queued_bytes_per_connection) return false;
    if (store.queue_budget && store.queue_budget->used + bytes > store.queue_budget->limit) return false;
    store.queued_bytes += bytes;
    if (store.queue_budget) store.queue_budget->used += bytes;
    return true;
}

void release(RemoteStore& store, std::uint64_t bytes) {
    store.queued_bytes -= bytes;
    if (store.queue_budget) store.queue_budget->used -= bytes;
}

template <typename T>
bool enqueue(RemoteStore& store, std::deque<T>& queue, T value) {
    if (queue.size() >= max_queued_items) return false;
    const std::uint64_t bytes = size_of(value);
    if (!reserve(store, bytes)) return false;
    queue.push_back(std::move(value));
    return true;
}

template <typename T>
std::optional<T> dequeue(RemoteStore& store, std::deque<T>& queue) {
    auto front = pop_front(queue);
    if (front) release(store, size_of(*front));
    return front;
}

}  // namespace

bool queue_model_link(RemoteStore& store, std::deque<std::string>& queue, std::string link) {
    return enqueue(store, queue, std::move(link));
}

bool Accessor::set_lists_and_windows(NameList jump, NameList move, NameList slowmo, const NameList& windows) {
    const std::uint64_t old_bytes =
        size_of(store_.jump_names) + size_of(store_.move_names) + size_of(store_.slowmo_names) + size_of(store_.window_names);
    const std::uint64_t new_bytes = size_of(jump) + size_of(move) + size_of(slowmo) + size_of(windows);
    release(store_, old_bytes);
    if (!reserve(store_, new_bytes)) {
        reserve(store_, old_bytes);  // what it gave back a moment ago
        return false;
    }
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
    return enqueue(store_, store_.current_controls, control);
}

std::optional<CurrentControl> Accessor::pop_current_control() { return dequeue(store_, store_.current_controls); }

bool Accessor::add_win_control(const std::string& win_name, const std::string& command) {
    return enqueue(store_, store_.win_controls, WinControl{win_name, command});
}

std::optional<WinControl> Accessor::pop_win_control() { return dequeue(store_, store_.win_controls); }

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

std::optional<std::string> Accessor::pop_model_link() { return dequeue(store_, store_.model_links); }

std::optional<std::string> Accessor::pop_online_model_link() { return dequeue(store_, store_.online_model_links); }

}  // namespace velmar::pres_client
