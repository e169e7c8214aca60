/*
 * Turns clock readings taken on every fifth call of the body into a tick time and a frame rate,
 * and shows the last values on the calls between.
 */
#include "ui/windows/fps_meter.hpp"

#include "ui/layer/steady_clock.hpp"

#include <imgui.h>

namespace velmar::ui {

FPSMeter::FPSMeter(std::string_view name, Clock clock, DrawnFrames drawn)
    : WidgetInterface(name),
      clock_(clock ? std::move(clock) : Clock(steady_ns)),
      drawn_(std::move(drawn)),
      last_ns(clock_()),
      last_drawn_(drawn_ ? drawn_() : 0) {}

void FPSMeter::run_widgets() {
    const std::uint32_t n = frames++;
    if (n % 5 == 0) {
        const std::int64_t now = clock_();
        const double interval_ms = static_cast<double>(now - last_ns) / 1e6;
        frame_ms = static_cast<float>(interval_ms / 5.0);
        if (drawn_) {
            // A resting editor runs its ticks without drawing: frames are what it drew.
            const std::uint64_t drawn = drawn_();
            // Drawn frames over real time: 2 frames drawn while 5 ticks took 80 ms give 25 FPS at
            // 16 ms per tick.
            fps_ = static_cast<float>(static_cast<double>(drawn - last_drawn_) * 1000.0 / interval_ms);
            last_drawn_ = drawn;
        } else {
            fps_ = 1000.0f / frame_ms;
        }
        last_ns = now;
    }
    ImGui::Text("FPS %f", fps_);
    ImGui::Text("Tick %.2f ms", frame_ms);
}

}  // namespace velmar::ui
