#pragma once
// What a workspace save and load need of the media assets: their own folder, "media_assets".
#include <filesystem>
#include <functional>
#include <string_view>

namespace velmar::workspace {

using ErrorCallback = std::function<void(std::string_view)>;

class IMediaAssets {
public:
    virtual ~IMediaAssets() = default;
    // Writes "media_assets" in the workspace folder; failures are exceptions.
    virtual void save(const std::filesystem::path& workspace_folder) = 0;
    // False without loading when the folder holds no media assets; problems go to `on_error`.
    virtual bool load(const std::filesystem::path& workspace_folder, const ErrorCallback& on_error) = 0;
};

// A workspace without media: saves and loads nothing.
class NoMediaAssets final : public IMediaAssets {
public:
    void save(const std::filesystem::path&) override {}
    bool load(const std::filesystem::path&, const ErrorCallback&) override { return false; }
};

}  // namespace velmar::workspace
