#pragma once
// The preset files of the video filters, kept in "filter_presets" of whichever workspace is open
// at the moment of each call.
#include "video_filters/resource_save.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace velmar::vosk {

class FltSaveResource final : public v_filter::IResourceSave {
public:
    using WorkspaceQuery = std::function<std::optional<std::filesystem::path>()>;

    explicit FltSaveResource(WorkspaceQuery current_workspace);

    v_filter::ResourceResult save(std::string_view name, std::string_view data) override;
    std::vector<std::string> list() override;
    v_filter::LoadResult load(std::string_view name) override;
    v_filter::ResourceResult remove(std::string_view name) override;

private:
    WorkspaceQuery current_workspace_;
};

}  // namespace velmar::vosk
