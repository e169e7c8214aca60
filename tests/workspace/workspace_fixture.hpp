#pragma once
// A scene, the GPU-free resource facade, a material manager and a workspace manager over them,
// for tests that save and load whole workspace folders.
#include "fake_resources.hpp"
#include "support/temp_dir.hpp"
#include "workspace/folder/workspace_manager.hpp"

#include "engine/scene/game_scene.hpp"
#include "engine/scene/scene.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmar::test {

struct WorkspaceRig {
    explicit WorkspaceRig(std::vector<workspace::ObjectHandle> keep = {})
        : scene(engine::create_scene({})),
          adapter(scene, keep),
          manager(adapter, resources, materials, media, workspace::Template2DWrap{&templates}) {}

    engine_system::GameScene scene;
    workspace::App3DScene adapter;
    FakeResources resources;
    backend::MaterialManager materials;
    workspace::NoMediaAssets media;
    workspace::TextTemplate2DContainer templates;
    workspace::WorkSpaceManager manager;
};

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace velmar::test
