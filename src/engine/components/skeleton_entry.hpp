#pragma once
// The bones of one imported mesh: their objects and poses, as the importer records them.
#include <array>
#include <memory>
#include <vector>

namespace velmar::engine {

class IGameObject;

struct PoseSRT {
    // Quaternion x, y, z, w.
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{0.0f, 0.0f, 0.0f};
};

struct BonePose {
    PoseSRT offset;
    // Written by the render side.
    PoseSRT world;
};

struct SkeletonEntry {
    // The object of each bone, in the mesh's bone order.
    std::vector<std::shared_ptr<IGameObject>> bones;
    std::shared_ptr<IGameObject> root_bone;
    // One per bone, same order.
    std::vector<BonePose> bone_poses;
    // Written by the render side.
    PoseSRT root_world_pose;
    bool flag = false;
};

// The object render system's draw flag, copied into the entry just before the skeleton is set.
inline void set_draw_flag(SkeletonEntry& entry, bool flag) { entry.flag = flag; }

}  // namespace velmar::engine
