#include "backend/system/screen_copier.hpp"

#include "backend/device/device.hpp"
#include "backend/system/pipe_filter_pass.hpp"
#include "backend/device/swap_chain.hpp"

namespace velmar::backend {

ScreenCopier::ScreenCopier(Device& device)
    : device(device), copy_pass(tex_utils::create_texture_copy_pass(device)) {}

ScreenCopier::~ScreenCopier() {
    try {
        wait_pending();
    } catch (...) {
        // A failed copy has nothing left to release.
    }
}

void ScreenCopier::wait_pending() { copy_pass->wait(); }

void ScreenCopier::present(const std::shared_ptr<PipeFilterPass>& pipe, ISwapChain& swap_chain) {
    const SurfaceSize size = swap_chain.back_buffer_size();
    const utils::ImgSize wanted{size.width, size.height};
    const auto colour = pipe ? pipe->output().first : nullptr;
    if (colour && !colour->views.empty()) {
        if (colour->views[0].meta.size == wanted) {
            shown_ = colour;
        } else {
            // Stretched with the copy pass's own filtering, as a texture screen stretches.
            copy_pass->wait();
            copy_pass->copy(colour, wanted);
            shown_ = copy_pass->target();
        }
    }
    // After a resize an older image waits for the next one of the new size.
    if (shown_ && (shown_->views.empty() || shown_->views[0].meta.size != wanted)) shown_.reset();
    // A window's first present is its first picture, not a buffer nobody drew.
    if (shown_) swap_chain.present_texture(shown_);
}

}  // namespace velmar::backend
