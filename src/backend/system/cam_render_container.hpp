#pragma once
// A camera's companion in the render system: it copies the camera's and the lights' records under
// their own locks into one frame's camera and light packs and has the camera's pass set record them.
#include "backend/binders/light_packs.hpp"
#include "backend/passes/material_pass.hpp"
#include "backend/binders/render_records.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace velmar::backend {

class Device;
class CommandList;
struct Texture;

class CamRenderContainer {
public:
    // The record must stay where it is until the container goes.
    CamRenderContainer(Camera& camera, Device& device, const PipelineLookup& pipelines,
                       const MaterialPass::FBStyle& style);

    std::uint32_t camera_id() const { return camera_->id; }
    // The live record (not a copy) and its lock.
    Camera& camera() const { return *camera_; }
    std::mutex& camera_mutex() const { return *camera_mutex_; }
    MaterialPass& material_pass() const { return *pass_; }

    // Appends the light with a lock of the container's own.
    void add_light(Light* light);
    void remove_light(const Light* light);
    std::size_t light_count() const { return lights_.size(); }

    // Copies the camera, builds the frame's light packs (lights that are on, by type) and records
    // the camera's passes.
    void record(const std::shared_ptr<const CommandList>& commands, const std::shared_ptr<Texture>& environment);

private:
    struct LightEntry {
        Light* light;
        std::unique_ptr<std::mutex> mutex;
    };

    Camera* camera_;
    std::unique_ptr<std::mutex> camera_mutex_;
    std::vector<LightEntry> lights_;
    std::unique_ptr<MaterialPass> pass_;
    mat_internal::LightLists packs_;  // rebuilt every frame; the storage is kept
};

// A light record as the light programs read it, with size class 1, depth range class 1 and the
// light's shadow flag; the direction is the world direction.
mat_internal::DirLightPack make_dir_light_pack(const Light& light);
mat_internal::SpotLightPack make_spot_light_pack(const Light& light);
mat_internal::PointLightPack make_point_light_pack(const Light& light);

}  // namespace velmar::backend
