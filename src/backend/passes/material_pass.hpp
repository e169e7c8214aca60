#pragma once
// The scene passes of one camera: its colour and depth targets, recorded every frame as an ambient
// pass, the light passes and the environment pass, read back by the pipes that show the camera.
#include "backend/contexts/command_list.hpp"
#include "backend/passes/frame_buffer.hpp"
#include "backend/passes/light_pass_builder.hpp"
#include "backend/binders/light_packs.hpp"
#include "backend/binders/pipeline_lookup.hpp"
#include "backend/binders/render_records.hpp"
#include "backend/binders/shader_binder_pool.hpp"

#include <memory>
#include <utility>

namespace velmar::backend {

class Device;
class IRenderPassSystem;
struct Mesh;
struct Texture;

class MaterialPass {
public:
    using FBStyle = frame_renderer::FBStyle;

    // `pipelines` must outlive the pass set.
    MaterialPass(Device& device, const PipelineLookup& pipelines, const FBStyle& style);
    // Pending passes are submitted and finished before the targets go.
    ~MaterialPass();
    MaterialPass(const MaterialPass&) = delete;
    MaterialPass& operator=(const MaterialPass&) = delete;

    // Records this frame's passes. A camera of zero width or height is skipped (logged once until
    // it has a size again), and so is a frame whose predecessor nobody has read yet.
    void render(const Camera& camera, const std::shared_ptr<const CommandList>& commands,
                const mat_internal::LightLists& lights, const std::shared_ptr<Texture>& environment);
    // The colour and depth textures to show. The first call after a recorded frame advances the
    // frame buffer (and collects when it is ready); later calls before the next recorded frame
    // return the same pair. Both empty: no output yet.
    std::pair<std::shared_ptr<Texture>, std::shared_ptr<Texture>> output();

    const std::shared_ptr<Texture>& colour_target() const { return colour_target_; }
    const std::shared_ptr<Texture>& depth_target() const { return depth_target_; }
    frame_renderer::IFrameBuffer& frame_buffer() { return *frame_buffer_; }

private:
    void ensure_targets(const Camera& camera);

    Device& device_;
    const PipelineLookup& pipelines_;
    ShaderBinderPool binders_;
    std::shared_ptr<IRenderPassSystem> pass_system_;
    std::shared_ptr<Texture> colour_target_;
    std::shared_ptr<Texture> depth_target_;
    std::unique_ptr<frame_renderer::IFrameBuffer> frame_buffer_;
    LightPassBuilder light_passes_;
    std::shared_ptr<Mesh> cube_;

    bool unread_frame_ = false;  // recorded since the last output
    bool zero_size_logged_ = false;
    std::optional<std::pair<std::shared_ptr<Texture>, std::shared_ptr<Texture>>> last_output_;
};

// 24 vertices (positions at slot 0, face normals at 1, texture coordinates at 2) and 12 triangles
// of the cube from -1 to 1.
std::shared_ptr<Mesh> make_unit_cube(IDeviceContext<0>& context);

}  // namespace velmar::backend
