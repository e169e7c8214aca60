/*
 * Decides tick by tick whether to draw. A snapshot of the render system's tables can be compared
 * with another tick's; begin combines the result of such a comparison with the wake counter and
 * the settling count, changes found later can only switch drawing on, and end updates the count
 * for the next tick. Each tick therefore needs begin first and end last.
 */
#include "backend/system/frame_rest.hpp"

#include "backend/core/frame_wake.hpp"
#include "backend/system/render_system_impl.hpp"

#include <cstdlib>
#include <cstring>

namespace velmar::backend {

void FrameInputs::capture(RenderSystemImpl& core) {
    cameras.clear();
    for (const auto& [id, camera] : core.cameras.items) cameras.push_back(camera);
    lights.clear();
    for (const auto& [id, light] : core.lights.items) lights.push_back(light);
    screens.clear();
    // The output is kept as an address for comparison only, to notice that a different object is
    // in use.
    for (const auto& [id, screen] : core.screens.items)
        screens.push_back({id, screen->width, screen->height, screen->mode, screen->output().get()});
    players.clear();
    for (auto& [id, player] : core.players.items)
        players.push_back({id, player.is_active(), player.image_source().get(), player.target().get()});
    pipes.clear();
    for (const auto& [id, pipe] : core.pipes.items) {
        pipes.push_back(id);
        pipes.push_back(pipe->camera_id());
        pipes.push_back(pipe->screen_id());
    }
    environment = core.env_box ? core.env_box->texture.get() : nullptr;
}

FrameRest::FrameRest(bool every_tick) : every_tick_(every_tick), seen_wakes_(frame_wakes()) {}

void FrameRest::begin(bool inputs_changed) {
    changed_ = inputs_changed;
    // Wakes are polled after changed_ is assigned, since the assignment would otherwise wipe out a
    // change they report.
    poll_wakes();
    drawing_ = every_tick_ || changed_ || settle_ > 0;
}

void FrameRest::mark_changed() {
    changed_ = true;
    drawing_ = true;
}

void FrameRest::poll_wakes() {
    const std::uint64_t wakes = frame_wakes();
    if (wakes == seen_wakes_) return;
    seen_wakes_ = wakes;
    mark_changed();
}

void FrameRest::end() {
    // A change sets the count to 8, so the next 8 quiet ticks still draw and the ninth rests,
    // unless every tick is set to draw.
    if (changed_) settle_ = settle_ticks;
    else if (drawing_ && settle_ > 0) --settle_;
    if (drawing_) ++drawn_;
    else ++rested_;
}

bool draw_every_tick_setting() {
    const char* value = std::getenv("VELMAR_TEST_DRAW_EVERY_TICK");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace velmar::backend
