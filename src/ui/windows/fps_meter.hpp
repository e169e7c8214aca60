#pragma once
// "FPS Meter": the frames drawn per second and the tick time, measured over every fifth tick its
// body runs.
#include "ui/layer/widget_window.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace velmar::ui {

class FPSMeter final : public WidgetInterface {
public:
    using Clock = std::function<std::int64_t()>;  // nanoseconds
    // Frames drawn so far; without it every body counts as a drawn frame.
    using DrawnFrames = std::function<std::uint64_t()>;

    explicit FPSMeter(std::string_view name, Clock clock = {}, DrawnFrames drawn = {});

    void run_widgets() override;

    // Milliseconds per tick, averaged over the last five.
    float frame_time_ms() const { return frame_ms; }
    float frames_per_second() const { return fps_; }

private:
    Clock clock_;
    DrawnFrames drawn_;
    std::int64_t last_ns;
    std::uint64_t last_drawn_ = 0;
    float frame_ms = 0.0f;
    float fps_ = 0.0f;
    std::uint32_t frames = 0;
};

}  // namespace velmar::ui
