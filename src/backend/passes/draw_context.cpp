/*
 * Draws a caller's command list of transforms, colours and meshes into textures the caller
 * supplies. set_target stores the textures and builds a pipeline for their size, record wraps the
 * commands in a pass, execute runs that pass once, and targets waits for it before handing the
 * textures back. The recorded step turns commands into binder updates and draws through handlers
 * it installs on the list each time it runs.
 */
#include "backend/passes/draw_context.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/contexts/command_walk.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/embedded/embedded_shaders.hpp"
#include "backend/resources/graphics_pipeline_desc.hpp"
#include "backend/wrappers/program_fallback.hpp"
#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/graph/render_pass_system.hpp"

#include <array>

namespace velmar::backend {

namespace {

// The 4.0 pixel program shows its constant colour only with has_texture 0 and has_color 1.
constexpr std::array<std::int32_t, 4> colour_only_flags{0, 1, 0, 0};

}  // namespace

namespace draw {

// The camera is copied, but the command list is shared: commands added after this call and before
// the step runs are drawn too. The matrices are computed when the step runs.
std::function<void(IDeviceContext<1>&)> create_ambient_exec_queue(const Camera3D& camera,
                                                                  std::shared_ptr<AmbientBinder> binder,
                                                                  std::shared_ptr<CmdData> commands) {
    return [camera, binder = std::move(binder), commands = std::move(commands)](IDeviceContext<1>& ctx) {
        // The lock object lives to the end of the step, so it spans the binding and every handler
        // call made by execute below.
        const ScopedBinderLock lock(*binder, ctx);
        binder->bind(ctx);

        const glm::mat4 view_projection =
            depth_remap() *
            scene_projection(static_cast<float>(camera.width), static_cast<float>(camera.height)) *
            oriented_view(camera.position, camera.orientation, camera.forward, camera.up);
        AmbientBinder* b = binder.get();
        // The handlers refer to this run's ctx and a plain binder pointer, so they are usable only
        // while the step runs. CmdData keeps them afterwards, which is why each run installs new
        // ones before executing.
        commands->on_transform = [&ctx, b, view_projection](SRT&& srt) {
            b->set_mvp(view_projection * model_matrix(Instance{srt.position, srt.scale, srt.rotation}));
            b->bind_vertex_set(ctx);
        };
        commands->on_material = [&ctx, b](draw_cmds::Material&& material) {
            b->set_color(material.color);
            b->bind_pixel_set(ctx);
        };
        commands->on_mesh = [&ctx](draw_cmds::Mesh&& mesh) {
            // The mesh pointer is dereferenced here, so a queued mesh command must hold a mesh.
            draw_scene_mesh(ctx, static_cast<std::uint32_t>(mesh.mesh->id));
        };
        commands->execute();
    };
}

}  // namespace draw

DrawContext::DrawContext(Device& device) : device_(&device), passes_(device.create_pass_system()) {
    auto context = device.create_immediate_context();
    binder_ = std::make_shared<draw::AmbientBinder>(*context);
    // The 4.0 fallback pairs the pick programs: their vertex program reads the matrix as the
    // 5.0 one does (the textured-quad pair would read it transposed and sample a texture).
    auto choice = create_program_with_fallback(*context, "Draw Shader",
                                               ShaderDesc{embedded_draw_vs5(), embedded_draw_ps5(), {}},
                                               ShaderDesc{embedded_pick_vs4(), embedded_pick_ps4(), {}}, "Draw",
                                               "Draw Shader Link Failed for 5_0", "Draw Shader Link Failed for 4_0");
    shader_ = std::move(choice.shader);
    fallback_ = choice.fallback;
    if (fallback_)
        binder_->pixel_set().set_constant_data(5, gsl::as_bytes(gsl::span<const std::int32_t>(colour_only_flags)));

    // Defaults until set_write_flags and set_pipeline_state replace them. No pipeline is made yet,
    // because its viewport needs the target's size.
    write_.clear_color = std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f};
    write_.clear_depth = 1.0;
    write_.clear_stencil = 1;
    blend_depth_ = pass_flags::alpha_blend_state(false, true);
}

// Pipeline, program, binder, last pass, pass system, then the targets.
DrawContext::~DrawContext() {
    // This matches the order in which the members would go anyway, in reverse of their
    // declaration; the explicit resets keep it if the declarations are rearranged. Only this
    // object's shares are dropped, so a caller that still holds the pass or pipeline keeps it
    // alive.
    pipeline_.reset();
    shader_.reset();
    binder_.reset();
    last_pass_.reset();
    passes_.reset();
    target_ = {};
}

void DrawContext::set_write_flags(const IPassBuilder::WriteFlags& flags) {
    write_ = flags;
    write_.output_state.reset();
}

void DrawContext::set_pipeline_state(const BlendDepth& state) {
    blend_depth_ = state;
    make_pipeline();
}

void DrawContext::set_target(const std::shared_ptr<Texture>& color, const std::shared_ptr<Texture>& depth) {
    target_ = {color, depth};
    const utils::ImgSize size = color->views.at(0).meta.size;
    // With a pipeline made for 800x600, another 800x600 texture keeps it and only the stored
    // targets change; a 1024x768 one makes a new pipeline.
    if (pipeline_ && size == size_) return;
    size_ = size;
    make_pipeline();
}

void DrawContext::make_pipeline() {
    GraphicsPipelineDesc desc;
    desc.primitive = 0;
    desc.layout_mode = 0;
    desc.attributes = {{2, 0, MeshAttribute::Vertices}, {1, 3, MeshAttribute::TexCoords}};
    // One viewport over the whole target. Its depth range 0..1 fits the remapped depth that the
    // recorded step produces.
    desc.viewports = {{0, 0, static_cast<std::uint32_t>(size_.width), static_cast<std::uint32_t>(size_.height), 0.0f,
                       1.0f}};
    desc.shader = shader_;
    desc.output_merger = to_output_merger(blend_depth_);
    desc.output_merger.override_states = 0;
    pipeline_ = device_->create_immediate_context()->create_pipeline(desc);
}

void DrawContext::record(const draw::Camera3D& camera, std::shared_ptr<CmdData> commands) {
    if (!pipeline_) return;
    IRenderPass::Target target;
    target.colors = {target_.color};
    if (target_.depth) target.depth = target_.depth;
    // Replaces the previous pass, so one that was recorded but never executed will not run through
    // execute.
    last_pass_ = passes_->create_pass("Draw Pass", draw::create_ambient_exec_queue(camera, binder_, std::move(commands)),
                                      pipeline_, target, write_);
    executed_ = false;
}

void DrawContext::execute() {
    if (!last_pass_ || executed_) return;
    last_pass_->execute();
    // Set only after the pass's execute returned: if it throws, the flag stays false and the next
    // call tries the same pass again.
    executed_ = true;
}

// A pass recorded but never executed has nothing to wait for.
DrawContext::Targets DrawContext::targets() {
    if (last_pass_ && executed_) last_pass_->wait();
    return target_;
}

}  // namespace velmar::backend
