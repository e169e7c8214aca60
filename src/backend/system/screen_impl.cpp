/*
 * Records a screen's output texture and callbacks, and brings the window surface and the surface
 * callback together whichever of the two arrives first.
 */
#include "backend/system/screen_impl.hpp"

namespace velmar::backend::screen {

void* ImplRef::add_attachment(void* attachment) {
    attachments_.push_back(attachment);
    return attachment;
}

void ImplRef::set_output(const std::shared_ptr<ITexture2DWrap>& texture, const Screen::OutputCallback& callback) {
    if (texture) {
        output_ = texture;
        output_given = true;
    } else {
        // The old texture stays in `output_`, but the renderer may now replace it with its own
        // once the sizes differ.
        output_given = false;
    }
    if (callback) output_callback = callback;
}

void ImplRef::on_surface(const Screen::SurfaceCallback& callback) {
    surface_callback = callback;
    if (surface_) {
        if (surface_callback) surface_callback(surface_);
    } else {
        callback_pending = true;
    }
}

void ImplRef::surface_created(ISurfaceContext* surface) {
    surface_ = surface;
    if (callback_pending && surface_callback) {
        callback_pending = false;
        surface_callback(surface_);
    }
}

}  // namespace velmar::backend::screen
