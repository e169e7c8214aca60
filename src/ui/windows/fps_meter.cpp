#include "ui/windows/fps_meter.hpp"

#include "ui/layer/steady_clock.hpp"

#include <imgui.h>

namespace velmar::ui {

FPSMeter::FPSMeter(std::string_view name, Clock clock)
    : WidgetInterface(name), clock_(clock ? std::move(clock) : Clock(steady_ns)), last_ns(clock_()) {}

void FPSMeter::run_widgets() {
    const std::uint32_t n = frames++;
    if (n % 5 == 0) {
        const std::int64_t now = clock_();
        frame_ms = static_cast<float>(static_cast<double>(now - last_ns) / 1e6 / 5.0);
        last_ns = now;
    }
    ImGui::Text("FPS %f", 1000.0f / frame_ms);
}

}  // namespace velmar::ui
