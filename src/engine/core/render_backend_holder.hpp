#pragma once
// The process-wide holder of the render back end: set once at start-up, emptied at shutdown.
// Written on the main thread only; readers take no lock.
#include "backend/system/render_backend.hpp"

#include <memory>

namespace velmar::engine {

using backend::RenderBackend;

// Moves `backend` into the holder (nothing happens for the holder itself); a back end held
// before is destroyed after the holder already shows the new one.
void install_render_backend(std::unique_ptr<RenderBackend>& backend);
// The installed back end, or null.
RenderBackend* render_backend();
// The installed back end; throws std::runtime_error "No Render Backend" without one.
RenderBackend& require_render_backend();
// The holder itself, for teardown code that must know whether a back end is still installed.
std::unique_ptr<RenderBackend>* render_backend_slot();
// Empties the holder, then destroys the back end; nothing with an empty holder.
void release_render_backend();

}  // namespace velmar::engine
