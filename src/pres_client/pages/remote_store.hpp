#pragma once
// What the local phone-remote server keeps for one connection: the lists the desktop last sent,
// the phone's taps and model choices not yet fetched, and the assets the desktop uploaded.
#include "pres_client/common/remote_types.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::pres_client {

using NameList = std::vector<std::string>;

// What one connection may hold at once: a phone that posts faster than the desktop polls, or a
// peer that floods a connection, is refused past these.
inline constexpr std::size_t max_queued_items = 64;  // per queue
inline constexpr std::size_t max_uploads_per_connection = 256;
inline constexpr std::uint64_t max_upload_bytes_per_connection = 32ull * 1024 * 1024;
// A command, a window's or list entry's name, a model key: what a person types or a folder is
// called, never a megabyte.
inline constexpr std::size_t max_command_bytes = 1024;
// The bytes of the lists and the queued commands and model links of one connection, and of all.
inline constexpr std::uint64_t max_queued_bytes_per_connection = 256ull * 1024;
inline constexpr std::uint64_t max_queued_bytes = 4ull * 1024 * 1024;

// Bytes of all connections together, against a limit.
struct ByteBudget {
    std::uint64_t limit = 128ull * 1024 * 1024;
    std::uint64_t used = 0;
};
using UploadBudget = ByteBudget;

struct UploadedAsset {
    std::string image_key;
    std::string package_key;
    std::string png;  // the thumbnail's PNG bytes
};

struct StoredAsset {
    std::unique_ptr<UploadedAsset> asset;
    std::string uuid;
};

struct ListsSnapshot {
    NameList windows;
    NameList jump;
    NameList move;
    NameList slowmo;
};

struct RemoteStore {
    std::string id_text;
    NameList jump_names;
    NameList move_names;
    NameList slowmo_names;
    NameList window_names;
    std::deque<CurrentControl> current_controls;
    std::deque<WinControl> win_controls;
    std::vector<StoredAsset> uploaded_assets;
    std::uint64_t uploaded_bytes = 0;
    std::deque<std::string> model_links;
    std::deque<std::string> online_model_links;
    // The lists' and queues' bytes; counted in `queue_budget` too, when there is one.
    std::uint64_t queued_bytes = 0;
    ByteBudget* queue_budget = nullptr;
};

// Adds below the item cap, the connection's byte cap and the shared budget; false, and nothing
// added, past any of them.
bool queue_model_link(RemoteStore& store, std::deque<std::string>& queue, std::string link);


// The page controller's view of one connection's store.
class IPtAccessor {
public:
    virtual ~IPtAccessor() = default;
    virtual bool set_lists_and_windows(NameList jump, NameList move, NameList slowmo, const NameList& windows) = 0;
    // As above with no window names: the stored ones are emptied.
    virtual bool set_lists(NameList jump, NameList move, NameList slowmo) = 0;
    virtual ListsSnapshot get_lists() const = 0;
    // The adders are false, and add nothing, when the queue or the uploads are full.
    virtual bool add_current_control(const CurrentControl& control) = 0;
    virtual std::optional<CurrentControl> pop_current_control() = 0;
    virtual bool add_win_control(const std::string& win_name, const std::string& command) = 0;
    virtual std::optional<WinControl> pop_win_control() = 0;
    // Files a copy under a new random UUID.
    virtual bool add_uploaded_asset(std::unique_ptr<UploadedAsset> asset) = 0;
    virtual std::optional<std::string> pop_model_link() = 0;
    virtual std::optional<std::string> pop_online_model_link() = 0;
};

// Over a store it does not own; lives for one request. Uploads count against `budget` as well,
// when there is one.
class Accessor : public IPtAccessor {
public:
    explicit Accessor(RemoteStore& store, UploadBudget* budget = nullptr) : store_(store), budget_(budget) {}

    bool set_lists_and_windows(NameList jump, NameList move, NameList slowmo, const NameList& windows) override;
    bool set_lists(NameList jump, NameList move, NameList slowmo) override;
    ListsSnapshot get_lists() const override;
    bool add_current_control(const CurrentControl& control) override;
    std::optional<CurrentControl> pop_current_control() override;
    bool add_win_control(const std::string& win_name, const std::string& command) override;
    std::optional<WinControl> pop_win_control() override;
    bool add_uploaded_asset(std::unique_ptr<UploadedAsset> asset) override;
    std::optional<std::string> pop_model_link() override;
    std::optional<std::string> pop_online_model_link() override;

private:
    RemoteStore& store_;
    UploadBudget* budget_;
};

}  // namespace velmar::pres_client
