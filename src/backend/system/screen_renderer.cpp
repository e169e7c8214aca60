/*
 * Drives one screen per tick, choosing by mode between a window and an output texture. The window
 * path makes the surface and swap chain on demand, copies the client size back into the screen and
 * presents through the copier. The texture path makes sure an output of the right size exists,
 * then fills it from the pipe by a plain copy or a stretch. That work may still be running when
 * the tick ends, so it is waited for before the next one starts, before the texture is replaced
 * and on destruction.
 */
#include "backend/system/screen_renderer.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/system/pipe_filter_pass.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "backend/device/window_surface.hpp"

#include <fmt/format.h>

namespace velmar::backend {

namespace {

// Fractions are dropped, and negative values and NaN give 0, since NaN fails the comparison:
// 1280.7 becomes 1280, 0.9 becomes 0 and counts as an empty size.
std::uint32_t truncated(float v) { return v > 0.0f ? static_cast<std::uint32_t>(v) : 0u; }

utils::ImgSize screen_size(const Screen& screen) { return {truncated(screen.width), truncated(screen.height)}; }

std::shared_ptr<ITexture2DWrap> allocate_output(Device& device, const Screen& screen) {
    auto context = device.create_immediate_context();
    const SamplerDesc sampling;  // linear, wrap, lod 0 to 0.25, border colour 3
    auto sampler = std::make_shared<SamplerWrapImpl>(&device, context->create_sampler(sampling));
    TextureDesc desc;
    desc.mip_maps = false;
    desc.meta = utils::ImageMetaData(screen_size(screen), utils::pixel::RGBA8);
    auto texture = context->create_texture(fmt::format("Screen Texture {}", screen.id()), desc, false);
    backend_logger()->info("Allocates Texture For Screen {}", screen.id());
    return std::make_shared<impl::Texture2DWrapImpl>(&device, std::move(texture), std::move(sampler));
}

}  // namespace

ScreenRenderer::ScreenRenderer(ScreenImpl& screen, screen::ImplRef& ref, Device& device)
    : screen_(&screen), mutex(std::make_unique<std::mutex>()), device(device), ref(&ref),
      copier(std::make_unique<ScreenCopier>(device)) {
    ensure_surface();
}

ScreenRenderer::~ScreenRenderer() {
    alive = false;
    // Its destructor waits for a stretch still in flight, so this comes before the swap chain and
    // surface go.
    copier.reset();
    try {
        wait_texture_copy();
    } catch (...) {
        // Nothing is left to release for a failed copy.
    }
    // Only after the wait above, as the pending stretch runs in this pass.
    tex_utils::destroy_texture_copy_pass(stretch);
    // The swap chain was made for the surface, so it is released first.
    swap_chain_.reset();
    // The record outlives this object and must not keep a dangling pointer; a surface set by
    // someone else is left in place.
    if (surface && ref->surface_ == surface.get()) ref->surface_ = nullptr;
    surface.reset();
}

bool ScreenRenderer::size_is_empty() {
    const utils::ImgSize size = screen_size(*screen_);
    if (size.width != 0 && size.height != 0) {
        empty_size_logged = false;
        return false;
    }
    if (!empty_size_logged)
        backend_logger()->warn("Screen {} Has No Size ({}, {}): Skipped", screen_->id(), screen_->width,
                               screen_->height);
    // One warning per spell of empty size: the flag is reset above as soon as both sides are at
    // least 1.
    empty_size_logged = true;
    return true;
}

bool ScreenRenderer::ensure_surface() {
    if (screen_->mode != Screen::WindowOutput) return true;
    if (!surface) {
        // Checked only before the window exists. Once it does, a client area of zero size is
        // accepted and written back below.
        if (size_is_empty()) return false;
        backend_logger()->info("Create Desktop Surface Context");
        WindowSurfaceConfig config;
        config.title = ref->name ? *ref->name : fmt::format("Screen {}", screen_->id());
        config.width = truncated(screen_->width);
        config.height = truncated(screen_->height);
        // The icon (a million bytes to the window system) waits until the first frame is on its
        // way: that frame does not show it.
        icon_step = ref->icon ? IconStep::after_present : IconStep::none;
        surface = create_window_surface(config);
        swap_chain_.reset();
        swap_chain_ = device.create_swap_chain(surface.get());
        if (!swap_chain_) throw std::runtime_error("Error in Creating SwapChain");
        backend_logger()->info("Create Swap Chain");
        // Comes after the swap chain exists, because it may run the user's pending surface
        // callback at once.
        ref->surface_created(surface.get());
    }
    const SurfaceSize client = surface->client_size();
    // The window decides the size after creation. Truncated values are compared, so a screen width
    // of 1280.7 over a 1280 client keeps its fraction, while a resize to 1024 overwrites it.
    if (client.width != truncated(screen_->width) || client.height != truncated(screen_->height)) {
        backend_logger()->info("Screen Size Dim Change {} {}", client.width, client.height);
        screen_->width = static_cast<float>(client.width);
        screen_->height = static_cast<float>(client.height);
    }
    return true;
}

void ScreenRenderer::render(const PipeFinder& find_pipe, bool draw) {
    if (!alive) return;
    std::lock_guard lock(*mutex);
    if (screen_->mode == Screen::WindowOutput) {
        render_window(find_pipe, draw);
        return;
    }
    if (!draw) return;
    // Warns once for each change to another unknown mode: 2, 2, 3 logs twice. The screen is still
    // drawn as a texture.
    if (screen_->mode != Screen::TextureOutput && screen_->mode != mode_warned) {
        // Only mode 1 makes a window.
        backend_logger()->warn("Screen {} Mode {} Unknown: Shown as Texture", screen_->id(), screen_->mode);
        mode_warned = screen_->mode;
    }
    render_texture(find_pipe);
}

void ScreenRenderer::render_window(const PipeFinder& find_pipe, bool draw) {
    if (!ensure_surface()) return;
    if (icon_step == IconStep::due) {
        // A tick after the first present: that frame is being drawn meanwhile.
        icon_step = IconStep::none;
        if (auto* window = dynamic_cast<SurfaceContext*>(surface.get())) window->set_icon(*ref->icon);
    }
    if (!draw) {
        if (pump_messages) pump_window_messages();
        return;
    }
    const auto pipe = find_pipe ? find_pipe() : nullptr;
    // Called even without a pipe, because the copier can show its previous image again.
    copier->present(pipe, *swap_chain_);
    if (icon_step == IconStep::after_present) icon_step = IconStep::due;
    if (pump_messages) pump_window_messages();
    if (!pipe) backend_logger()->warn("No Pipe Attached For Screen {}", screen_->id());
}

void ScreenRenderer::wait_copies() {
    std::lock_guard lock(*mutex);
    copier->wait_pending();
    wait_texture_copy();
}

void ScreenRenderer::wait_texture_copy() {
    if (stretch_pending) {
        // Cleared before the wait, so a wait that throws is not repeated by the next call.
        stretch_pending = false;
        stretch->wait();
    }
    if (!texture_copy) return;
    // Moved out first: get() may rethrow the copy's error, and a future can be read only once, so
    // the member must already be empty by then.
    auto done = std::move(texture_copy);
    done->get();
}

void ScreenRenderer::render_texture(const PipeFinder& find_pipe) {
    if (size_is_empty()) return;
    const utils::ImgSize wanted = screen_size(*screen_);
    auto output = ref->output();
    // The output is allocated before the pipe is looked up, so a screen without a pipe still has a
    // texture to show.
    if (!output) {
        ref->allocate_output(allocate_output(device, *screen_));
        output = ref->output();
    } else if (output->metadata().size != wanted) {
        if (!ref->output_given) {
            // The renderer's own texture follows the screen's size.
            wait_texture_copy();
            ref->allocate_output(allocate_output(device, *screen_));
            output = ref->output();
        } else {
            // Logged once per texture, not each tick. A given 1024x1024 texture on an 800x600
            // screen is neither replaced nor drawn into.
            if (mismatch_logged.lock() != output)
                backend_logger()->error("Screen Obj Dimension and Output Texture Dimension Doesn't Match");
            mismatch_logged = output;
            return;
        }
    }
    if (!find_pipe) return;
    auto pipe = find_pipe();
    if (!pipe) return;
    const auto colour = pipe->output().first;
    if (!colour || colour->views.empty()) return;
    auto target = gpu_texture(output);
    if (!target) return;
    // At most one copy or stretch is outstanding, so the previous one ends before either branch
    // starts another.
    wait_texture_copy();
    if (colour->views[0].meta.size == target->views.at(0).meta.size) {
        auto context = device.create_deferred_context();
        context->begin();
        context->copy_image_view(colour->views[0], target->views[0]);
        context->end();
        texture_copy = std::make_unique<std::future<void>>(context->submit());
    } else {
        // A pipe output of another size is stretched, never copied past the output's edge.
        if (!stretch) stretch = tex_utils::create_texture_copy_pass(device);
        stretch->copy_into(colour, target);
        stretch_pending = true;
    }
}

}  // namespace velmar::backend
