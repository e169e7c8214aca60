/*
 * Unpacks one fuzz input into a scratch folder and loads it through a workspace holder on a new
 * scene. The folder path is shared by all inputs of a process, while scene, templates and holder
 * last for one input.
 */
#include "folder_harness.hpp"

#include "folder_archive.hpp"
#include "support/fuzz_device.hpp"

#include "engine/scene/game_scene.hpp"
#include "engine/scene/scene.hpp"
#include "workspace/objects/media_assets.hpp"
#include "workspace/objects/template_2d.hpp"
#include "workspace/folder/workspace_holder.hpp"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace velmar::test {

namespace fs = std::filesystem;

namespace {

// One folder per process, emptied before each input and removed at exit.
class ScratchFolder {
public:
    // The process id in the name keeps parallel fuzz processes out of each other's folders.
    ScratchFolder() : path_(fs::temp_directory_path() / ("velmar-fuzz-workspace-" + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        // A destructor must not throw, so a failed removal is ignored here, whereas fresh lets it
        // throw.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& fresh() {
        fs::remove_all(path_);
        fs::create_directories(path_);
        return path_;
    }

private:
    fs::path path_;
};

}  // namespace

workspace::WorkspaceResult load_packed_workspace(std::string_view packed) {
    static ScratchFolder scratch;
    const auto& folder = scratch.fresh();
    unpack_folder(packed, folder);
    ensure_render_backend();
    // Declared outside the block so that the holder and the scene are destroyed before the loaded
    // materials are dropped.
    workspace::WorkspaceResult result;
    {
        engine_system::GameScene scene(engine::create_scene({}));
        workspace::NoMediaAssets media;
        workspace::TextTemplate2DContainer templates;
        workspace::WorkSpaceHolder holder(media, scene, workspace::Template2DWrap{&templates}, {});
        result = holder.load(folder.string(), [](std::string_view) {});
    }
    drop_loaded_materials();
    return result;
}

void load_workspace_folder_bytes(const std::uint8_t* data, std::size_t size) {
    (void)load_packed_workspace(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace velmar::test
