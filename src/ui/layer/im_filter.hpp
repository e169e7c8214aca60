#pragma once
// The editor UI as a render filter: each frame it runs the UI function inside a Dear ImGui frame
// and records one pass drawing the result into its own colour and depth targets.
#include "backend/system/filter.hpp"
#include "backend/device/window_surface.hpp"

#include <functional>
#include <memory>

namespace velmar::imgui {

class ContextWrap;
struct PlatformState;

class ImFilter final : public backend::Filter {
public:
    // The wrapper's context must be current.
    explicit ImFilter(std::shared_ptr<ContextWrap> context);
    ~ImFilter() override;

    void init(std::unique_ptr<backend::IFilterCommon>&& common) override;
    // Only the screen's width and height are read. A zero width or height gives 100 x 100
    // targets without starting a frame or calling the UI function.
    PassTarget process(const backend::Camera& camera, const backend::Screen& screen,
                       const PassTarget& target) override;
    // The UI is drawn over nothing of the camera's.
    bool reads_input() const override { return false; }
    // Runs the UI frame (the UI function included) without drawing it; true when its draw data
    // differs from that of the frame drawn last. A `process` in the same tick draws this frame.
    bool prepare(const backend::Camera& camera, const backend::Screen& screen) override;

    // Must not outlive the filter.
    backend::SurfaceInputcallbacks get_surface_callback();
    void set_draw_callback(std::function<void()> callback);

    PlatformState& platform();
    // Meshes kept for draw-list positions (0 before init).
    std::size_t cached_mesh_count() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::imgui
