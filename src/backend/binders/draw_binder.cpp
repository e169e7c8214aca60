/*
 * Feeds the immediate draw programs their matrix and colour through two descriptor sets, index 0
 * for the vertex program and index 1 for the pixel program. Lock first, then set the constants, so
 * that the writes have a context to be recorded on.
 */
#include "backend/binders/draw_binder.hpp"

#include "backend/wrappers/descriptor_set.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <gsl/span>

namespace velmar::backend::draw {

AmbientBinder::AmbientBinder(IDeviceContext<0>& context) : sets_(context, {0, 1}) {}

void AmbientBinder::lock(IDeviceContext<1>& context) { sets_.lock(context); }
void AmbientBinder::unlock() { sets_.unlock(); }

void AmbientBinder::bind(IDeviceContext<1>& context) {
    bind_pixel_set(context);
    bind_vertex_set(context);
}

void AmbientBinder::set_mvp(const glm::mat4& mvp) {
    // glm stores matrices column by column, so the translation travels as floats 12 to 14.
    vertex_set().set_constant_data(0, gsl::as_bytes(gsl::span<const float>(glm::value_ptr(mvp), 16)));
}

void AmbientBinder::set_color(const std::array<float, 4>& rgba) {
    pixel_set().set_constant_data(0, gsl::as_bytes(gsl::span<const float>(rgba)));
}

void AmbientBinder::bind_vertex_set(IDeviceContext<1>& context) { context.bind_descriptor_set(0, sets_.set(0)); }
void AmbientBinder::bind_pixel_set(IDeviceContext<1>& context) { context.bind_descriptor_set(0, sets_.set(1)); }

}  // namespace velmar::backend::draw
