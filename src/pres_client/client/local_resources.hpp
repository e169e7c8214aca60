#pragma once
// The local models folder offered to the phone: one folder per model holding its thumbnail
// (".png") and its package (".pkg" or ".sub_grp"), named by keys made from the folder's name.
#include "pres_client/common/local_resource.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar::pres_client {

class ClientConnection;
class IPresentQuery;

// Files read from the models folder are held in memory whole.
inline constexpr std::uint64_t max_thumbnail_file_bytes = 32ull * 1024 * 1024;
inline constexpr std::uint64_t max_local_package_bytes = 512ull * 1024 * 1024;

// {image key, package key}.
using ResourceKeys = std::pair<std::string, std::string>;

// One pair per model folder in listing order, from the first two entries of each folder only.
// Entries of `root` that are not folders are skipped. Throws std::filesystem::filesystem_error
// when `root` or a model folder cannot be listed.
std::vector<ResourceKeys> list_resource_keys(const std::filesystem::path& root);

// Fills the image key (".png") or the package key (".pkg", ".sub_grp") from one entry of
// `model_folder`; extensions compare with case. An entry that does not exist is ignored.
void classify_resource_entry(const std::filesystem::directory_entry& entry,
                             const std::filesystem::directory_entry& model_folder, ResourceKeys& keys);

// The bytes of the file a key names, or the empty string for a key that names nothing, also for
// one whose folder part is not a plain folder name (so a key never reaches outside `root`).
// Throws when a named file is larger than its limit or cannot be read.
std::string read_local_resource(const std::filesystem::path& root, std::string_view key);

// Every model with its decoded thumbnail; a model whose thumbnail is missing or cannot be decoded
// gets a 1 × 1 transparent picture, and a folder that showed neither file is left out.
std::vector<LocalResource> list_local_resources(const std::filesystem::path& root);

// The upload thread's body: lists the query's models folder and posts each model through the
// connection, one request at a time, stopping early once `running` is cleared. Failures are
// logged as "Error in Updating Assets to Server {}"; never throws.
void upload_local_resources(IPresentQuery& query, ClientConnection& connection, const std::atomic<bool>& running);

}  // namespace velmar::pres_client
