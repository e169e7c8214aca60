#include "engine/core/render_backend_holder.hpp"

#include "engine/core/owner_slot.hpp"

#include <stdexcept>

namespace velmar::engine {

namespace {
std::unique_ptr<RenderBackend> holder;
}  // namespace

void install_render_backend(std::unique_ptr<RenderBackend>& backend) { install_into_slot(holder, backend); }

RenderBackend* render_backend() { return holder.get(); }

RenderBackend& require_render_backend() {
    if (!holder) throw std::runtime_error("No Render Backend");
    return *holder;
}

std::unique_ptr<RenderBackend>* render_backend_slot() { return &holder; }

void release_render_backend() { release_slot(holder); }

}  // namespace velmar::engine
