/*
 * Holds one pick and moves it one state forward per advance_pick call: Idle arms the pickup
 * system, Armed draws the selection pass, and the last state reads the pixel and answers.
 */
#include "backend/passes/pick_request.hpp"

#include "backend/passes/pickup_system.hpp"

namespace velmar::backend {

void store_pick_request(PickRequest& request, const Camera& camera, const utils::ImgSize& size,
                        const std::pair<float, float>& point, PickCallback callback) {
    request.camera = camera;
    // Turns a y counted from the top into one from the bottom, as read_id expects: at height 600,
    // y 100 becomes 500.
    request.point = {point.first, static_cast<float>(size.height) - point.second};
    request.size = size;
    request.callback = std::move(callback);
    request.pending = true;
}

void advance_pick(PickRequest& request, PickupSystem& pickup) {
    if (!request.pending) return;
    switch (request.state) {
        case PickRequest::Idle:
            pickup.set_armed(true);
            request.state = PickRequest::Armed;
            break;
        case PickRequest::Armed:
            pickup.selection_pass(request.camera);
            pickup.set_armed(false);
            request.state = PickRequest::Rendered;
            break;
        default: {
            auto result = pickup.read_id(request.point[0], request.point[1], request.size);
            // The callback is moved out and the request cleared first, so the callback may itself
            // store a new pick in the same request.
            PickCallback callback = std::move(request.callback);
            request.callback = nullptr;
            request.pending = false;
            request.state = PickRequest::Idle;
            callback(std::move(result));
            break;
        }
    }
}

void drop_pick_request(PickRequest& request, PickupSystem& pickup) noexcept {
    pickup.set_armed(false);
    request.callback = nullptr;
    request.pending = false;
    request.state = PickRequest::Idle;
}

}  // namespace velmar::backend
