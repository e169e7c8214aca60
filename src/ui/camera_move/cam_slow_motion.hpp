#pragma once
// Moves or turns the camera a little every frame in one of twelve directions: continuously at a
// set speed until "Stop", or for a 1.5 s window at one unit per second.
#include "ui/camera_move/cam_pose.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::cam_wid {

// Where a step's clock and frame length come from; replaceable for tests.
struct MotionClocks {
    NanoClock now = steady_now_ns;
    std::function<double()> frame_ms;  // the engine's last tick interval; the input-poll system's by default
};

class SlowMotionBlock {
public:
    enum class MovementType : std::int32_t {
        Front = 0,
        Back = 1,
        Right = 2,
        Left = 3,
        Up = 4,
        Down = 5,
        LFront = 6,
        LBack = 7,
        RFront = 8,
        RBack = 9,
        Clockwise = 10,
        AntiClockwise = 11,
        Stop = 12,
    };

    using Clocks = MotionClocks;

    static constexpr std::int64_t timed_length_ms = 1500;

    explicit SlowMotionBlock(std::shared_ptr<engine::IGameObject> camera, Clocks clocks = {});
    // The timed step refers to this block.
    SlowMotionBlock(const SlowMotionBlock&) = delete;
    SlowMotionBlock& operator=(const SlowMotionBlock&) = delete;

    // Sets the type; starts a timed window when none runs (a running one goes on unextended).
    void push_move_type(MovementType type);
    // The value whose name equals `text` exactly.
    static std::optional<MovementType> parse_movement_type(std::string_view text);
    static std::string_view movement_name(MovementType type);

    // Once per frame in continuous mode; a known name is pushed first.
    void continuous_step(std::optional<std::string_view> name = std::nullopt);
    // Once per frame in timed mode; a known name is pushed first.
    void timed_step(std::optional<std::string_view> name = std::nullopt);

    // The "Slow Motion" tab.
    void draw();

    // Moves the camera by one step of length x (nothing without a translation component).
    void apply_movement(MovementType type, float x);

    static std::vector<std::string> slow_move_names();
    static std::vector<std::string> timed_move_names();

    MovementType movement_type() const { return type_; }
    bool timed() const { return timed_; }
    float speed = 0.1f;

private:
    double frame_ms() const;

    std::shared_ptr<engine::IGameObject> camera_;
    MovementType type_ = MovementType::Stop;
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
    bool timed_ = false;
    Clocks clocks_;
    std::int64_t start_ns_;
};

}  // namespace velmar::cam_wid
