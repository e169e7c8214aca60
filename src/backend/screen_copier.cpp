/*
 * Each present call first waits for the previous frame's two jobs, the back-buffer copy and the
 * stretch into the intermediate texture. It then records a copy of that finished texture into the
 * back buffer and hands the pipe's newest output to the copy pass for the next call. The waits
 * must come first, because the new work reads and rewrites the same texture.
 */
#include "backend/screen_copier.hpp"

#include "backend/backend_logger.hpp"
#include "backend/device.hpp"
#include "backend/device_context.hpp"
#include "backend/pipe_filter_pass.hpp"
#include "backend/swap_chain.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::backend {

ScreenCopier::ScreenCopier(Device& device)
    : device(device), copy_pass(std::make_unique<tex_utils::TextureCopyPass>(device)) {}

ScreenCopier::~ScreenCopier() {
    copy_pass.reset();
    try {
        wait_pending();
    } catch (...) {
        // A failed copy has nothing left to release.
    }
}

void ScreenCopier::wait_pending() {
    if (!pending) return;
    // Collected once: the next wait must not touch the spent future.
    auto job = std::move(*pending);
    // Emptied before get(), which rethrows the job's error, so a failed copy is reported once and
    // the next wait returns at once.
    pending.reset();
    job.get();
}

void ScreenCopier::present(const std::shared_ptr<PipeFilterPass>& pipe, ISwapChain& swap_chain) {
    wait_pending();
    copy_pass->wait();
    const SurfaceSize size = swap_chain.back_buffer_size();
    const auto prepared = copy_pass->target();
    // After a resize from 1280 x 720 to 1920 x 1080 the prepared image no longer fits, so this
    // frame skips the copy and the stretch below prepares one of the new size.
    if (prepared && !prepared->views.empty() && prepared->views[0].meta.size.width == size.width &&
        prepared->views[0].meta.size.height == size.height) {
        auto context = device.create_deferred_context();
        context->begin();
        copy_texture_same_size(prepared, swap_chain.replace_back_buffer(), *context);
        context->end();
        // Errors of this job surface in the next wait_pending.
        pending = context->submit();
    }
    // Checked after the copy, so an image already prepared is still shown without a pipe.
    if (!pipe) return;
    const auto output = pipe->output();
    if (output.first) copy_pass->copy(output.first, {size.width, size.height});
}

void copy_texture_same_size(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& destination,
                            IDeviceContext<1>& context) {
    const ImageView& from = source->views.at(0);
    const ImageView& to = destination->views.at(0);
    if (from.meta.size != to.meta.size) {
        const std::string message =
            fmt::format("Def Copy Src {} View Dim {}, {} and Dst {} View Dim {}, {} Doesn't match", source->name,
                        from.meta.size.width, from.meta.size.height, destination->name, to.meta.size.width,
                        to.meta.size.height);
        backend_logger()->error(message);
        throw std::invalid_argument(message);
    }
    context.copy_image_view(from, to);
}

}  // namespace velmar::backend
