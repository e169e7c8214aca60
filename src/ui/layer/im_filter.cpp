/*
 * Runs the UI function inside a Dear ImGui frame and draws the result in one render pass, into a
 * colour and a depth target reused while the size holds. A tick can come in two halves: prepare
 * runs the frame and keeps a hash of its draw data, then process takes the hash and records the
 * pass from the draw data Dear ImGui still holds. Without a kept hash, process runs the frame
 * itself. On a drawable screen init must come before process, because it builds the GPU objects
 * the pass uses.
 */
#include "ui/layer/im_filter.hpp"

#include "backend/device/device.hpp"
#include "backend/contexts/deferred_context.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/core/device_context.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/system/screen.hpp"
#include "ui/layer/context_wrap.hpp"
#include "ui/layer/draw_data_hash.hpp"
#include "ui/layer/filter_exec.hpp"
#include "ui/layer/imui_logger.hpp"
#include "ui/layer/layout_settings_file.hpp"
#include "ui/layer/platform_state.hpp"
#include "ui/layer/ui_call_guard.hpp"

#include <imgui.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace velmar::imgui {

namespace {

constexpr const char* pipeline_name = "Custom 2D Texture";
constexpr const char* no_pipeline = "No Custom 2d Texture Pipeline for ImFilter";

// Clears to transparent black, so pixels the UI leaves alone keep alpha 0. With the depth test
// off, later draws cover earlier ones whatever their depth.
backend::IPassBuilder::WriteFlags pass_flags() {
    backend::IPassBuilder::WriteFlags flags;
    flags.clear_color = std::array<float, 4>{0, 0, 0, 0};
    flags.clear_depth = 1.0;
    flags.clear_stencil = 1;
    backend::IPassBuilder::OutputState state;
    state.blend_enabled = true;
    state.src_color = backend::SrcAlpha;
    state.dst_color = backend::InvSrcAlpha;
    // Alpha is weighted by itself as well: a source alpha of 0.5 over the cleared 0 stores 0.5 *
    // 0.5 = 0.25.
    state.src_alpha = backend::SrcAlpha;
    state.dst_alpha = backend::InvSrcAlpha;
    state.depth_compare = backend::CompareFunc::Less;
    state.depth_test = false;
    flags.output_state = state;
    return flags;
}

}  // namespace

class ImFilter::Impl {
public:
    explicit Impl(std::shared_ptr<ContextWrap> wrap) : context(std::move(wrap)) {}

    // Does nothing before the first pass. Callers wait before they replace or destroy what the
    // last recording refers to.
    void wait_for_pass() {
        if (exec && exec->pass) exec->pass->wait();
    }

    PassTarget targets_for(std::uint64_t width, std::uint64_t height);
    void record_pass(const PassTarget& targets);
    // Below one pixel (0 included) there is nothing to draw into, and no UI frame.
    static bool drawable(const backend::Screen& screen) { return screen.width >= 1.0f && screen.height >= 1.0f; }
    // One Dear ImGui frame with the UI function; its draw data's fingerprint.
    std::uint64_t run_frame(const backend::Screen& screen);

    std::shared_ptr<ContextWrap> context;
    PlatformState platform;
    std::unique_ptr<FilterExec> exec;
    std::shared_ptr<backend::Texture> colour_target;
    std::shared_ptr<backend::Texture> depth_target;
    std::function<void()> draw_callback;
    std::unique_ptr<backend::IFilterCommon> filter_common;
    std::shared_ptr<backend::IRenderPassSystem> pass_system;
    // The frame a prepare ran, not yet drawn; and what the frame drawn last drew.
    std::optional<std::uint64_t> prepared;
    std::optional<std::uint64_t> drawn;
};

// Display size, input and layout settings must be in place before NewFrame, which reads them. The
// draw data stays valid until the next NewFrame, which lets process draw a frame that prepare ran.
std::uint64_t ImFilter::Impl::run_frame(const backend::Screen& screen) {
    platform_new_frame(platform, screen.width, screen.height);
    load_automatic_layout();
    ImGui::NewFrame();
    run_guarded(draw_callback);
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    return data ? draw_data_hash(*data) : 0;
}

ImFilter::PassTarget ImFilter::Impl::targets_for(std::uint64_t width, std::uint64_t height) {
    const utils::ImgSize size{width, height};
    // Both targets are replaced together, so checking the colour target's size covers the depth
    // target too.
    if (!colour_target || colour_target->views.at(0).meta.size != size) {
        // An undrawable screen skips process's own check, so a missing init is caught here.
        if (!filter_common) throw std::runtime_error("ImFilter Not Initialised");
        auto context = filter_common->device().create_immediate_context();
        const auto desc = [&](const utils::pixel::Format& format) {
            return backend::TextureDesc{false, utils::ImageMetaData(size, format),
                                        backend::texture::target_type::texture_2d, backend::texture::sample_bits::x1};
        };
        colour_target = context->create_texture("Col Texture", desc(utils::pixel::RGBA8), false);
        depth_target = context->create_texture("Dep Texture", desc(utils::pixel::D24S8), false);
    }
    return PassTarget{{colour_target}, depth_target};
}

void ImFilter::Impl::record_pass(const PassTarget& targets) {
    wait_for_pass();
    // Looked up before the pass is created, so a size without a pipeline throws with nothing
    // recorded.
    const auto pipeline = exec->pipeline_for_size(targets.colors.at(0)->views.at(0).meta.size);
    FilterExec& e = *exec;
    // Captures the FilterExec by reference, so that object has to outlive the pass.
    auto record = [&e](backend::IDeviceContext<1>& ctx) {
        auto& deferred = dynamic_cast<backend::DeferredContextImpl&>(ctx);
        const auto recording = deferred.deferred_context();
        // The raw pointer belongs to a local of this lambda, hence the detach calls before it
        // ends.
        e.binder->uniform->attach_context(&deferred, recording.get());
        e.binder->texture->attach_context(&deferred, recording.get());
        ctx.bind_descriptor_set(0, e.binder->texture);
        ctx.bind_descriptor_set(1, e.binder->uniform);
        // With no draw data the pass still runs and leaves the targets cleared.
        if (const ImDrawData* data = ImGui::GetDrawData())
            render_draw_data(*data, ctx, *e.binder, e.font_sampler, e.backend->meshes);
        e.binder->uniform->detach_context();
        e.binder->texture->detach_context();
        e.backend->ready.exchange(1);
    };
    backend::IRenderPass::Target outputs{targets.colors, targets.depth};
    auto pass = exec->pass_system->create_pass("ImFilter Pass ", record, pipeline, outputs, pass_flags());
    // Stored so that the next wait_for_pass finds this pass.
    exec->pass = pass;
    pass->execute();
}

ImFilter::ImFilter(std::shared_ptr<ContextWrap> context) : impl_(std::make_unique<Impl>(std::move(context))) {
    // The IO keeps the address of the platform state, which stays put because Impl lives on the
    // heap.
    install_platform(ImGui::GetIO(), impl_->platform);
}

// Members go in reverse: pass system, filter context, UI function, targets, the GPU side, the
// platform state, and last the context wrapper.
ImFilter::~ImFilter() {
    if (!impl_) return;
    impl_->wait_for_pass();
    // The context may outlive the filter: its clipboard functions must not reach a dead state.
    if (ImGui::GetCurrentContext() && ImGui::GetIO().ClipboardUserData == &impl_->platform) {
        ImGuiIO& io = ImGui::GetIO();
        io.ClipboardUserData = nullptr;
        io.GetClipboardTextFn = nullptr;
        io.SetClipboardTextFn = nullptr;
    }
}

void ImFilter::init(std::unique_ptr<backend::IFilterCommon>&& common) {
    impl_->wait_for_pass();
    impl_->filter_common = std::move(common);
    backend::Device& device = impl_->filter_common->device();
    impl_->pass_system = device.create_pass_system();
    get_logger()->info("ImFilter Init");
    backend::IFilterCommon* context = impl_->filter_common.get();
    auto pipeline_for_size = [context](const utils::ImgSize& size) {
        auto pipeline = context->pipeline(pipeline_name, size);
        if (!pipeline) {
            get_logger()->error(no_pipeline);
            throw std::runtime_error(no_pipeline);
        }
        return pipeline;
    };
    // The old object goes first, so two never exist at once. Its pipeline lookup holds a raw
    // pointer to the previous filter context, so it cannot be kept.
    impl_->exec.reset();
    impl_->exec = std::make_unique<FilterExec>(pipeline_for_size, device);
}

// On an undrawable screen the answer is true only while a drawn frame is on record; process clears
// that record, and the next call gives false.
bool ImFilter::prepare(const backend::Camera&, const backend::Screen& screen) {
    impl_->wait_for_pass();
    impl_->prepared.reset();
    // The 100 x 100 targets of an empty screen stay as they are.
    if (!Impl::drawable(screen)) return impl_->drawn.has_value();
    if (!impl_->exec) return true;
    const std::uint64_t frame = impl_->run_frame(screen);
    // An empty `drawn` equals no hash, so the first frame counts as changed. On a match `prepared`
    // stays empty, and a process called anyway runs a new frame.
    if (frame == impl_->drawn) return false;
    impl_->prepared = frame;
    return true;
}

ImFilter::PassTarget ImFilter::process(const backend::Camera&, const backend::Screen& screen, const PassTarget&) {
    impl_->wait_for_pass();
    // Taken out even when the screen turns out undrawable, so one prepared frame is never drawn by
    // two process calls.
    const auto prepared = std::exchange(impl_->prepared, std::nullopt);
    if (!Impl::drawable(screen)) {
        impl_->drawn.reset();
        return impl_->targets_for(100, 100);
    }
    if (!impl_->exec) throw std::runtime_error("ImFilter Not Initialised");

    impl_->drawn = prepared ? *prepared : impl_->run_frame(screen);

    // The casts drop fractions: 1280.7 x 720.2 gives 1280 x 720 targets.
    PassTarget targets =
        impl_->targets_for(static_cast<std::uint64_t>(screen.width), static_cast<std::uint64_t>(screen.height));
    impl_->record_pass(targets);
    return targets;
}

backend::SurfaceInputcallbacks ImFilter::get_surface_callback() { return make_surface_callbacks(impl_->platform); }

// A frame already prepared still shows the previous function's output.
void ImFilter::set_draw_callback(std::function<void()> callback) { impl_->draw_callback = std::move(callback); }

PlatformState& ImFilter::platform() { return impl_->platform; }

std::size_t ImFilter::cached_mesh_count() const {
    return impl_->exec ? impl_->exec->backend->meshes.mesh_count() : 0;
}

}  // namespace velmar::imgui
