#pragma once
// "FPS Meter": the editor's frame rate, measured over every fifth frame its body runs.
#include "ui/layer/widget_window.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace velmar::ui {

class FPSMeter final : public WidgetInterface {
public:
    using Clock = std::function<std::int64_t()>;  // nanoseconds

    explicit FPSMeter(std::string_view name, Clock clock = {});

    void run_widgets() override;

    float frame_time_ms() const { return frame_ms; }

private:
    Clock clock_;
    std::int64_t last_ns;
    float frame_ms = 0.0f;
    std::uint32_t frames = 0;
};

}  // namespace velmar::ui
