#include "pres_client/client/local_resources.hpp"

#include "pres_client/client/client_connection.hpp"
#include "pres_client/common/present_client.hpp"
#include "pres_client/common/pres_logger.hpp"
#include "utils/files/file_io.hpp"
#include "utils/files/path_names.hpp"
#include "utils/images/image_codec.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::pres_client {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view image_prefix = "img_";
constexpr std::string_view package_prefix = "pkg_";

bool is_package_extension(const fs::path& extension) { return extension == ".pkg" || extension == ".sub_grp"; }

std::string read_limited(const fs::path& file, std::uint64_t limit) {
    const auto size = fs::file_size(file);
    if (size > limit) throw std::runtime_error(fmt::format("File {} Larger than {} bytes", file.string(), limit));
    return utils::read_file(file.c_str());
}

template <class Match>
std::string read_first_matching(const fs::path& folder, const Match& match, std::uint64_t limit) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (match(entry.path().extension())) return read_limited(entry.path(), limit);
    }
    return {};
}

// No picture: the model is uploaded without a thumbnail and the phone shows its name instead.
utils::Image placeholder_image() { return utils::Image({0, 0}, utils::pixel::RGBA8); }

utils::Image thumbnail_for(const fs::path& root, const std::string& image_key) {
    if (image_key.empty()) return placeholder_image();
    try {
        const std::string bytes = read_local_resource(root, image_key);
        if (bytes.empty()) return placeholder_image();
        return utils::decode_image_rgba(std::string_view(bytes));
    } catch (const utils::ImageDecodeError& e) {
        pres_client_logger()->warn("Thumbnail {} not Decoded {}", image_key, e.what());
        return placeholder_image();
    }
}

}  // namespace

void classify_resource_entry(const fs::directory_entry& entry, const fs::directory_entry& model_folder,
                             ResourceKeys& keys) {
    if (!entry.exists()) return;
    const fs::path extension = entry.path().extension();
    const std::string folder_name = model_folder.path().filename().string();
    if (extension == ".png")
        keys.first = fmt::format("{}{}", image_prefix, folder_name);
    else if (is_package_extension(extension))
        keys.second = fmt::format("{}{}", package_prefix, folder_name);
}

std::vector<ResourceKeys> list_resource_keys(const fs::path& root) {
    std::vector<ResourceKeys> pairs;
    for (const auto& model_folder : fs::directory_iterator(root)) {
        // A stray file beside the model folders is not a model.
        if (!model_folder.is_directory()) continue;
        ResourceKeys keys;
        // Only the first two entries are looked at: a model folder holds its thumbnail and its package.
        fs::directory_iterator entries(model_folder.path());
        const fs::directory_iterator end;
        if (entries != end) {
            classify_resource_entry(*entries, model_folder, keys);
            if (++entries != end) classify_resource_entry(*entries, model_folder, keys);
        }
        pairs.push_back(std::move(keys));
    }
    return pairs;
}

std::string read_local_resource(const fs::path& root, std::string_view key) {
    if (key.size() <= 3) return {};
    if (key.starts_with(image_prefix)) {
        const std::string_view name = key.substr(image_prefix.size());
        if (!utils::is_plain_file_name(name)) return {};
        return read_first_matching(
            root / name, [](const fs::path& extension) { return extension == ".png"; }, max_thumbnail_file_bytes);
    }
    if (key.starts_with(package_prefix)) {
        const std::string_view name = key.substr(package_prefix.size());
        if (!utils::is_plain_file_name(name)) return {};
        return read_first_matching(root / name, is_package_extension, max_local_package_bytes);
    }
    return {};
}

std::vector<LocalResource> list_local_resources(const fs::path& root) {
    std::vector<LocalResource> items;
    for (auto& [image_key, package_key] : list_resource_keys(root)) {
        if (image_key.empty() && package_key.empty()) continue;
        utils::Image image = thumbnail_for(root, image_key);
        items.push_back(LocalResource{std::move(image_key), std::move(package_key), std::move(image)});
    }
    return items;
}

void upload_local_resources(IPresentQuery& query, ClientConnection& connection, const std::atomic<bool>& running) {
    try {
        const fs::path root(query.models_folder());
        auto items = list_local_resources(root);
        for (auto& item : items) {
            if (!running) return;
            std::vector<std::unique_ptr<LocalResource>> one;
            one.push_back(std::make_unique<LocalResource>(std::move(item)));
            connection.upload_items(one);
        }
    } catch (const std::exception& e) {
        pres_client_logger()->error("Error in Updating Assets to Server {}", e.what());
    }
}

}  // namespace velmar::pres_client
