/*
 * Supplies the easing curves and runs one timed move: the constructor reads the clock once, and
 * each step() turns the time since then into a fraction, eases it and blends the two poses.
 */
#include "ui/camera_move/cam_interpolator.hpp"

#include <cmath>

namespace velmar::cam_wid {

EasingTable make_easing_table() {
    EasingTable table;
    table["Linear"] = [] { return EaseFn([](float t) { return t; }); };
    // A quarter sine wave with 22/14 standing in for pi/2: 0.9999998 at t = 1.
    table["Smooth"] = [] { return EaseFn([](float t) { return std::sin(t * 22.0f / 14.0f); }); };
    table["Step"] = [] { return EaseFn([](float t) { return t > 0.5f ? 1.0f : 0.0f; }); };
    return table;
}

EaseFn easing_at(const EasingTable& table, std::size_t index) {
    std::size_t i = 0;
    for (const auto& [name, factory] : table) {
        if (i++ == index) return factory();
    }
    return [](float t) { return t; };
}

// start_ns_ calls the clock_ member, so clock_ must stay declared before it in the class.
Interpolator::Interpolator(EaseFn easing, const CameraPose& start, const CameraPose& end, std::int64_t duration_us,
                           NanoClock clock)
    : easing_(std::move(easing)),
      start_(start),
      end_(end),
      duration_us_(duration_us),
      clock_(std::move(clock)),
      start_ns_(clock_()) {}

CameraPose Interpolator::step() {
    // Also keeps the division below from meeting a zero duration.
    if (duration_us_ <= 0) {
        done_ = true;
        return end_;
    }
    // Nanoseconds to microseconds, then a fraction: 750,000,000 ns into a 1,500,000 us move gives
    // 0.5.
    const double t = (static_cast<double>(clock_() - start_ns_) / 1000.0) / static_cast<double>(duration_us_);
    if (t > 1.0) {
        done_ = true;
        return end_;
    }
    const float e = easing_(static_cast<float>(t));
    const auto blend = [e](const glm::vec3& a, const glm::vec3& b) { return (1.0f - e) * a + e * b; };
    // Angles blend as plain numbers, not the shorter way round: 3.1 to -3.1 passes through 0.
    return {blend(start_.translate, end_.translate), blend(start_.rotate, end_.rotate), blend(start_.scale, end_.scale)};
}

}  // namespace velmar::cam_wid
