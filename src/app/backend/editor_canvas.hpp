#pragma once
// The editor's own objects in the scene: the camera of the 3D view, the window screen that shows
// its picture and the pipe between them with the picking filter; and the scene every start shows.
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/selection/selection_filter.hpp"
#include "model_io/scene_edit/default_material_provider.hpp"
#include "model_io/scene_edit/scene_model.hpp"

#include <memory>

namespace velmar::vosk {

class Editor3DCanvas {
public:
    // The scene must be non-null and have the engine's render system registered.
    explicit Editor3DCanvas(engine::IScene* scene);
    ~Editor3DCanvas();
    Editor3DCanvas(const Editor3DCanvas&) = delete;
    Editor3DCanvas& operator=(const Editor3DCanvas&) = delete;

    engine::IScene* scene;
    // Does not keep the object alive: a deleted selection shows as expired.
    std::weak_ptr<engine::IGameObject> selected_object;
    // Owned by the pipe's component.
    engine::SelectionFilter* selection_filter = nullptr;
    std::shared_ptr<engine::IGameObject> camera_object;
    std::shared_ptr<engine::IGameObject> pipe_object;
    std::shared_ptr<engine::IGameObject> screen_object;

private:
    void init_editor();
};

// A cube and a spot light above and in front of it, tilted down by 25 degrees.
void create_default_scene(SceneModel& context, DefaultMaterialProvider& materials);

}  // namespace velmar::vosk
