/*
 * Plays one node's animation keys onto a translation component. Construction copies the position,
 * rotation and scale keys into three maps sorted by time, with times divided by the animation's
 * length. Each step turns milliseconds into the same 0 to 1 scale, samples the three tracks
 * independently and writes the results to the target; a track without keys leaves its part of the
 * pose alone.
 */
#include "model_io/import/node_action_task.hpp"

#include "model_io/import/euler.hpp"

#include <cmath>
#include <iterator>

namespace velmar::modelIO {

namespace {

// A duration of 0 ticks puts every key at time 0.
double normalised(double time, double duration) { return duration > 0.0 ? time / duration : 0.0; }

// Blends the two keys around t (going on along the last two beyond the end). Holds the nearest
// key when there is no pair: one key, or t before the first.
template <std::size_t N>
bool sample(const std::map<double, std::array<float, N>>& keys, double t, std::array<float, N>& out) {
    if (keys.empty()) return false;
    // The first key strictly after t, so a t that falls on an inner key starts a pair there with a
    // blend factor of 0.
    auto k1 = keys.upper_bound(t);
    if (keys.size() == 1 || k1 == keys.begin()) {
        out = keys.size() == 1 ? keys.begin()->second : k1->second;
        return true;
    }
    if (k1 == keys.end()) k1 = std::prev(keys.end());
    auto k0 = std::prev(k1);
    // Map keys are distinct, so the divisor is never 0. With keys at 0.0 and 0.5, t = 0.25 gives a
    // = 0.5, an even mix, and t = 0.75 gives a = 1.5, past the last key.
    const float a = static_cast<float>((t - k0->first) / (k1->first - k0->first));
    for (std::size_t i = 0; i < N; ++i) out[i] = a * k1->second[i] + (1.0f - a) * k0->second[i];
    return true;
}

glm::vec3 rotation_of(const std::array<float, 4>& q) {
    // Keys are stored x, y, z, w, while euler_angles takes w first.
    const auto e = euler_angles(q[3], q[0], q[1], q[2]);
    return {e[0], e[1], e[2]};
}

}  // namespace

NodeActionTask::NodeActionTask(std::shared_ptr<engine::TranslationComponent> target, const aiNodeAnim* channel,
                               double duration_ticks, double duration_ms)
    : target_(std::move(target)), duration_ms_(duration_ms) {
    for (unsigned i = 0; i < channel->mNumPositionKeys; ++i) {
        const auto& key = channel->mPositionKeys[i];
        // A key at tick 30 of 120 lands at 0.25. Of two keys with the same time, the later one in
        // the channel stays.
        positions_[normalised(key.mTime, duration_ticks)] = {key.mValue.x, key.mValue.y, key.mValue.z};
    }
    for (unsigned i = 0; i < channel->mNumRotationKeys; ++i) {
        const auto& key = channel->mRotationKeys[i];
        rotations_[normalised(key.mTime, duration_ticks)] = {key.mValue.x, key.mValue.y, key.mValue.z,
                                                             key.mValue.w};
    }
    for (unsigned i = 0; i < channel->mNumScalingKeys; ++i) {
        const auto& key = channel->mScalingKeys[i];
        scales_[normalised(key.mTime, duration_ticks)] = {key.mValue.x, key.mValue.y, key.mValue.z};
    }
}

void NodeActionTask::on_reset() {
    // Exact lookups with no blending: a track whose first key comes after time 0 leaves its value
    // unchanged.
    if (auto p = positions_.find(0.0); p != positions_.end()) target_->translate = {p->second[0], p->second[1], p->second[2]};
    if (auto r = rotations_.find(0.0); r != rotations_.end()) target_->rotate = rotation_of(r->second);
    if (auto s = scales_.find(0.0); s != scales_.end()) target_->scale = {s->second[0], s->second[1], s->second[2]};
}

// 500 ms of a 2000 ms animation gives t = 0.5 / 2 = 0.25. With a duration of 0 every step poses at
// t = 0.
void NodeActionTask::step(double time_ms) { update(duration_ms_ > 0.0 ? time_ms / duration_ms_ : 0.0); }

void NodeActionTask::update(double t) {
    std::array<float, 3> v{};
    std::array<float, 4> q{};
    if (sample(positions_, t, v)) target_->translate = {v[0], v[1], v[2]};
    if (sample(rotations_, t, q)) target_->rotate = rotation_of(q);
    if (sample(scales_, t, v)) target_->scale = {v[0], v[1], v[2]};
}

}  // namespace velmar::modelIO
