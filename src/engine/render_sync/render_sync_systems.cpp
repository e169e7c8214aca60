/*
 * Copies world transforms from scene components into the render back end on every tick. The object
 * sub-system issues draw commands for whole objects, while the camera, screen and light ones
 * overwrite the transform of existing records through sync_records. All of them work on the list
 * cached by SubSystem, so components can have changed since it was built. Euler transforms pass
 * through to_srt before they reach the back end.
 */
#include "engine/render_sync/render_sync_systems.hpp"

#include "backend/wrappers/material.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/system/screen_service.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/core/logger.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/skeleton_component.hpp"
#include "engine/components/translation_component.hpp"

#include <glm/gtc/quaternion.hpp>

namespace velmar::engine {

namespace {

struct Srt {
    std::array<float, 3> position;
    std::array<float, 3> scale;
    std::array<float, 4> rotation;  // x, y, z, w
};

// glm builds the quaternion from Euler angles in radians: a turn of pi/2 about z alone gives about
// (0, 0, 0.707, 0.707). The parts are copied by name, so the x, y, z, w order does not depend on
// glm's own layout.
Srt to_srt(const EulerTransform& t) {
    const glm::quat q(t.rotate);
    return {{t.translate.x, t.translate.y, t.translate.z}, {t.scale.x, t.scale.y, t.scale.z}, {q.x, q.y, q.z, q.w}};
}

// On every early return the slot keeps the pose it had, so a bone that cannot be read stays where
// it last was. An empty object is passed over without a log line.
void pose_of(const std::shared_ptr<IGameObject>& object, PoseSRT& slot) {
    if (!object) return;
    auto translation = component_of<TranslationComponent>(*object);
    if (!translation) {
        logger()->error("bone has no translation component");
        return;
    }
    auto world = translation->world_transform();
    if (!world) {
        logger()->warn("bone has no world SRT");
        return;
    }
    const Srt srt = to_srt(*world);
    slot.position = srt.position;
    slot.scale = srt.scale;
    slot.rotation = srt.rotation;
}

// Touches only the three transform fields; with no world transform the record keeps its former
// values.
template <class Record>
void write_transform(Record& record, const TranslationComponent& translation) {
    auto world = translation.world_transform();
    if (!world) return;
    const Srt srt = to_srt(*world);
    record.position = srt.position;
    record.scale = srt.scale;
    record.rotation = srt.rotation;
}

// Each listed component's record, found by its id, takes the object's world transform.
template <class List, class Service>
void sync_records(const List& list, Service& service) {
    for (const auto& [component, translation] : list)
        if (auto record = service.find(component->id)) write_transform(record->get(), *translation);
}

}  // namespace

// Only differences between two readings mean anything; the steady clock does not jump when the
// system time is set, so scan intervals stay true.
std::int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The interval is in milliseconds: SubSystem compares 200 * 1'000'000 ns, so a tick 199 ms after
// the last rebuild keeps the list and one at 200 ms renews it.
ObjectRenderSystem::ObjectRenderSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock)
    : SubSystem(std::move(query), 200, std::move(clock)) {}

void ObjectRenderSystem::process() {
    auto& render = render_backend()->render_system();
    // Its pass holds the hierarchy lock, so it covers the reads only, not the render calls.
    worlds_.gather(list_, list_generation());
    // Runs parallel to list_: worlds[place] belongs to list_[place], so the list must not change
    // between gather and the end of the loop.
    const auto& worlds = worlds_.worlds();
    for (std::size_t place = 0; place < list_.size(); ++place) {
        const auto& object = list_[place];
        // A pick of any of the object's meshes answers with the object's place in the list.
        const auto pick_owner = static_cast<std::uint32_t>(place);
        auto graphics = component_of<GraphicsComponent>(*object);
        auto materials = component_of<MaterialComponent>(*object);
        auto meshes = component_of<MeshComponent>(*object);
        auto translation = component_of<TranslationComponent>(*object);
        // The list may predate the removal of a component, so each is checked again. Skipping an
        // object leaves the places of the later ones unchanged, and so their pick numbers.
        if (!graphics || !materials || !meshes || !translation || !graphics->enabled()) continue;
        auto skeleton = component_of<SkeletonComponent>(*object);

        const auto& material_list = materials->materials;
        const auto& mesh_list = *meshes->meshes;
        const std::size_t bone_count = skeleton ? skeleton->bones.size() : 0;
        // Materials, meshes and bones are paired by index, and the longest list sets the number of
        // steps. With 1 material, 3 meshes and no skeleton there are 3 steps: the material is set
        // in step 0 only, while each step adds the next mesh.
        const std::size_t steps = std::max({material_list.size(), mesh_list.size(), bone_count});
        const auto& world = worlds[place];
        backend::Instance instance;
        if (world) {
            const Srt srt = to_srt(*world);
            instance = {srt.position, srt.scale, srt.rotation};
        }
        for (std::size_t i = 0; i < steps; ++i) {
            if (i < material_list.size())
                if (auto material = material_list[i].lock()) render.set_material(*material);
            if (world) render.add_instance(instance);
            if (i < bone_count) {
                SkeletonEntry& bone = skeleton->bones[i];
                pose_of(bone.root_bone, bone.root_world_pose);
                // Bounded by the shorter list: 4 bones with 3 poses update poses 0 to 2.
                for (std::size_t j = 0; j < bone.bones.size() && j < bone.bone_poses.size(); ++j)
                    pose_of(bone.bones[j], bone.bone_poses[j].world);
                set_draw_flag(bone, skeleton_flag_);
                // The skeleton is tied to the mesh of the same step by its id, -1 when that step
                // has none, and is set before the mesh is added.
                render.set_skeleton(i < mesh_list.size() && mesh_list[i] ? mesh_list[i]->id() : -1);
            }
            if (i < mesh_list.size() && mesh_list[i]) render.add_mesh(*mesh_list[i], pick_owner);
        }
    }
}

CamSyncSystem::CamSyncSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock)
    : SubSystem(std::move(query), 500, std::move(clock)) {}

// The cached pairs share ownership, so a component taken off its object is still synced until the
// next rebuild drops it.
void CamSyncSystem::process() {
    sync_records(list_, render_backend()->render_system().camera_service());
}

ScreenSyncSystem::ScreenSyncSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock)
    : SubSystem(std::move(query), 500, std::move(clock)) {}

void ScreenSyncSystem::process() {
    sync_records(list_, render_backend()->render_system().screen_service());
}

// Unless scan() is called earlier, the list starts empty. With ticks at 0, 250 and 500 ms after
// construction, the one at 500 processes the empty list and then rebuilds it, so records are first
// written on the tick after.
LightSyncSystem::LightSyncSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock)
    : SubSystem(std::move(query), 500, std::move(clock)) {}

void LightSyncSystem::process() {
    sync_records(list_, render_backend()->render_system().light_service());
}

}  // namespace velmar::engine
