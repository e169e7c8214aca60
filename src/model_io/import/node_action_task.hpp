#pragma once
// A node channel's keys on a normalised time line, posing a translation component.
#include "engine/components/action_task.hpp"
#include "engine/components/translation_component.hpp"

#include <assimp/anim.h>

#include <array>
#include <map>
#include <memory>

namespace velmar::modelIO {

class NodeActionTask final : public engine::ActionTask {
public:
    // Ticks per second 0 is taken as 25, as the model library itself assumes.
    static constexpr double default_ticks_per_second = 25.0;

    NodeActionTask(std::shared_ptr<engine::TranslationComponent> target, const aiNodeAnim* channel,
                   double duration_ticks, double duration_ms = 0.0);

    void on_start() override {}
    // The keys at time 0.
    void on_reset() override;
    void on_finish() override {}
    // The pose at `time_ms / duration` of the animation.
    void step(double time_ms) override;

    // The pose at normalised time t (0 start, 1 end).
    void update(double t);

    using Vec3Keys = std::map<double, std::array<float, 3>>;
    // Quaternions stored x, y, z, w.
    using QuatKeys = std::map<double, std::array<float, 4>>;

private:
    std::shared_ptr<engine::TranslationComponent> target_;
    Vec3Keys positions_;
    QuatKeys rotations_;
    Vec3Keys scales_;
    double duration_ms_;
};

}  // namespace velmar::modelIO
