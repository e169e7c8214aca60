/*
 * Runs one input through a fresh scene and model; a std::exception counts as a refusal, anything
 * else escapes.
 */
#include "sub_group_harness.hpp"

#include "support/fuzz_device.hpp"

#include "engine/scene/game_scene.hpp"
#include "engine/scene/scene.hpp"
#include "model_io/scene_edit/scene_model.hpp"

#include <exception>
#include <string_view>

namespace velmar::test {

void import_sub_group_bytes(const std::uint8_t* data, std::size_t size) {
    ensure_render_backend();
    {
        engine_system::GameScene scene(engine::create_scene({}));
        vosk::SceneModel model(scene, nullptr);
        try {
            (void)model.import_sub_group(std::string_view(reinterpret_cast<const char*>(data), size));
        } catch (const std::exception&) {
            // The import command logs the failure and shows "Import Failed".
        }
    }
    // Comes after the inner scope has closed, so the scene and model are already destroyed when
    // the loaded materials are dropped.
    drop_loaded_materials();
}

}  // namespace velmar::test
