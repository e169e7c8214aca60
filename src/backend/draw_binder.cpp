#include "backend/draw_binder.hpp"

#include "backend/deferred_context.hpp"
#include "backend/descriptor_set.hpp"

namespace velmar::backend::draw {

namespace {

std::shared_ptr<IDescriptorSet> make_set(IDeviceContext<0>& context, std::int32_t stage) {
    auto set = context.create_descriptor_set();
    set->set_stages({stage});
    set->set_use_base_slot(false);
    return set;
}

}  // namespace

AmbientBinder::AmbientBinder(IDeviceContext<0>& context) : vertex(make_set(context, 0)), pixel(make_set(context, 1)) {}

void AmbientBinder::lock(IDeviceContext<1>& context) {
    auto& deferred = dynamic_cast<DeferredContextImpl&>(context);
    const auto recording = deferred.deferred_context();
    vertex->attach_context(&deferred, recording.get());
    pixel->attach_context(&deferred, recording.get());
}

// The lock itself is released when the recording that bound the sets has executed.
void AmbientBinder::unlock() {
    vertex->detach_context();
    pixel->detach_context();
}

void AmbientBinder::bind(IDeviceContext<1>& context) {
    bind_pixel_set(context);
    bind_vertex_set(context);
}

void AmbientBinder::set_mvp(gsl::span<const std::byte> matrix) { vertex->set_constant_data(0, matrix); }
void AmbientBinder::set_color(gsl::span<const std::byte> color) { pixel->set_constant_data(0, color); }
void AmbientBinder::bind_vertex_set(IDeviceContext<1>& context) { context.bind_descriptor_set(0, vertex); }
void AmbientBinder::bind_pixel_set(IDeviceContext<1>& context) { context.bind_descriptor_set(0, pixel); }

}  // namespace velmar::backend::draw
