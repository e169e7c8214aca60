#pragma once
// A few meshes in flat colours drawn into textures the owner holds, one recorded pass at a time,
// for the editor's overlays (selection highlight, axis gizmo).
#include "backend/binders/draw_binder.hpp"
#include "backend/passes/draw_commands.hpp"
#include "backend/graph/render_pass.hpp"
#include "backend/contexts/write_flags.hpp"
#include "utils/images/image_meta.hpp"

#include <memory>

namespace velmar::backend {

class Device;
class IRenderPassSystem;
struct GraphicsPipeline;
struct Shader;
struct Texture;

namespace draw {

// The recorded step: binds the binder, installs handlers on `commands` that draw with the camera
// (D x P x V x M per transform, the scene passes' projection) and runs them.
std::function<void(IDeviceContext<1>&)> create_ambient_exec_queue(const Camera3D& camera,
                                                                  std::shared_ptr<AmbientBinder> binder,
                                                                  std::shared_ptr<CmdData> commands);

}  // namespace draw

class DrawContext {
public:
    // Blending, its factors and the depth test of the pipeline.
    using BlendDepth = pass_flags::OutputState;

    // Makes "Draw Shader" from the shader model 5.0 programs, else from the 4.0 ones (logged);
    // when neither can be made: excpt::ResourceAllocationError "Draw Shader Link Failed for 4_0".
    explicit DrawContext(Device& device);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // The clears only; an output state in `flags` is ignored (the pipeline's own states apply).
    void set_write_flags(const IPassBuilder::WriteFlags& flags);
    // Re-makes the pipeline for the stored size.
    void set_pipeline_state(const BlendDepth& state);
    // The pipeline is re-made when the colour texture's level 0 has another size than it was made
    // for. A colour texture without levels: std::out_of_range. `depth` may be empty.
    void set_target(const std::shared_ptr<Texture>& color, const std::shared_ptr<Texture>& depth);
    // Records "Draw Pass" over the target; nothing without a pipeline (no target set yet).
    void record(const draw::Camera3D& camera, std::shared_ptr<CmdData> commands);
    // Runs the last recorded pass unless it already ran.
    void execute();

    struct Targets {
        std::shared_ptr<Texture> color;
        std::shared_ptr<Texture> depth;
    };
    // Waits for the last pass when it was executed.
    Targets targets();

    // True when the shader model 4.0 programs are in use.
    bool uses_fallback_programs() const { return fallback_; }
    const std::shared_ptr<IRenderPass>& last_pass() const { return last_pass_; }
    const std::shared_ptr<GraphicsPipeline>& pipeline() const { return pipeline_; }
    const utils::ImgSize& pipeline_size() const { return size_; }

private:
    void make_pipeline();

    Device* device_;
    Targets target_;
    std::shared_ptr<IRenderPassSystem> passes_;
    std::shared_ptr<IRenderPass> last_pass_;
    bool executed_ = false;  // status() cannot tell once the pass was waited for
    std::shared_ptr<draw::AmbientBinder> binder_;
    std::shared_ptr<Shader> shader_;
    bool fallback_ = false;
    std::shared_ptr<GraphicsPipeline> pipeline_;
    utils::ImgSize size_{0, 0};
    IPassBuilder::WriteFlags write_;
    BlendDepth blend_depth_;
};

}  // namespace velmar::backend
