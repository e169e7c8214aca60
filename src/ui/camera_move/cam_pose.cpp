/*
 * Copies poses to and from an object's translation component. Both directions go through
 * translation_of, so an empty object and one without the component end alike: no pose is read and
 * nothing is written.
 */
#include "ui/camera_move/cam_pose.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/components/translation_component.hpp"
#include "ui/layer/steady_clock.hpp"

namespace velmar::cam_wid {

std::int64_t steady_now_ns() { return ui::steady_ns(); }

std::shared_ptr<engine::TranslationComponent> translation_of(const std::shared_ptr<engine::IGameObject>& object) {
    if (!object) return nullptr;
    return engine::component_of<engine::TranslationComponent>(*object);
}

std::optional<CameraPose> read_pose(const std::shared_ptr<engine::IGameObject>& camera) {
    const auto translation = translation_of(camera);
    if (!translation) return std::nullopt;
    // A copy of the values: later movement of the camera does not change a pose already read.
    return CameraPose{translation->translate, translation->rotate, translation->scale};
}

bool write_pose(const std::shared_ptr<engine::IGameObject>& camera, const CameraPose& pose) {
    const auto translation = translation_of(camera);
    if (!translation) return false;
    translation->translate = pose.translate;
    translation->rotate = pose.rotate;
    translation->scale = pose.scale;
    return true;
}

}  // namespace velmar::cam_wid
