#pragma once
// A pick through a camera answered over three frames: arm the pickup system, draw the armed
// frame's meshes, read the pixel back.
#include "backend/binders/render_records.hpp"
#include "utils/images/image_meta.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace velmar::backend {

class PickupSystem;

using PickCallback = std::function<void(std::optional<std::uint32_t>&&)>;

struct PickRequest {
    enum State : std::int32_t { Idle = 0, Armed = 1, Rendered = 2 };

    std::int32_t state = Idle;
    Camera camera;
    std::array<float, 2> point{0.0f, 0.0f};  // x, and y flipped to height − y
    utils::ImgSize size{};
    PickCallback callback;
    bool pending = false;
};

// A pending request is replaced (its callback dropped uncalled); the state is kept.
void store_pick_request(PickRequest& request, const Camera& camera, const utils::ImgSize& size,
                        const std::pair<float, float>& point, PickCallback callback);
// One frame's step of a pending request. The request is done before its callback runs, so a
// callback that throws (std::bad_function_call when empty) leaves nothing pending.
void advance_pick(PickRequest& request, PickupSystem& pickup);
// Forgets the request without answering it and disarms the pickup system.
void drop_pick_request(PickRequest& request, PickupSystem& pickup) noexcept;

}  // namespace velmar::backend
