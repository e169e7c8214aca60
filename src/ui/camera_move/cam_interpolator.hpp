#pragma once
// One eased move of the camera from a start pose to an end pose over a duration.
#include "ui/camera_move/cam_pose.hpp"

#include <functional>
#include <map>
#include <string>

namespace velmar::cam_wid {

using EaseFn = std::function<float(float)>;
// Name → factory of the easing function, iterated in name order: "Linear", "Smooth", "Step".
using EasingTable = std::map<std::string, std::function<EaseFn()>>;

EasingTable make_easing_table();
// The factory at `index` in table order; "Linear" when the index is past the end.
EaseFn easing_at(const EasingTable& table, std::size_t index);

class Interpolator {
public:
    // The start time is taken now.
    Interpolator(EaseFn easing, const CameraPose& start, const CameraPose& end, std::int64_t duration_us,
                 NanoClock clock = steady_now_ns);

    // The pose for now; the exact end pose (and done) once the duration has passed.
    CameraPose step();
    bool is_done() const { return done_; }

private:
    EaseFn easing_;
    CameraPose start_;
    CameraPose end_;
    std::int64_t duration_us_;
    NanoClock clock_;
    std::int64_t start_ns_;
    bool done_ = false;
};

}  // namespace velmar::cam_wid
