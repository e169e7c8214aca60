#include "ui/camera_move/cam_slow_motion.hpp"

#include "engine/loop/input_poll_system.hpp"
#include "engine/components/translation_component.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <imgui.h>

namespace velmar::cam_wid {

namespace {

using Type = SlowMotionBlock::MovementType;

constexpr std::array<std::pair<Type, std::string_view>, 13> names{{
    {Type::Front, "Front"},
    {Type::Back, "Back"},
    {Type::Right, "Right"},
    {Type::Left, "Left"},
    {Type::Up, "Up"},
    {Type::Down, "Down"},
    {Type::LFront, "L Front"},
    {Type::LBack, "L Back"},
    {Type::RFront, "R Front"},
    {Type::RBack, "R Back"},
    {Type::Clockwise, "Clockwise"},
    {Type::AntiClockwise, "Anti-clock wise"},
    {Type::Stop, "Stop"},
}};

constexpr std::int64_t ns_per_ms = 1'000'000;

}  // namespace

SlowMotionBlock::SlowMotionBlock(std::shared_ptr<engine::IGameObject> camera, Clocks clocks)
    : camera_(std::move(camera)), clocks_(std::move(clocks)) {
    if (!clocks_.now) clocks_.now = steady_now_ns;
    start_ns_ = clocks_.now();
}

double SlowMotionBlock::frame_ms() const { return clocks_.frame_ms ? clocks_.frame_ms() : engine::time_delta_ms(); }

std::optional<Type> SlowMotionBlock::parse_movement_type(std::string_view text) {
    for (const auto& [type, name] : names)
        if (name == text) return type;
    return std::nullopt;
}

std::string_view SlowMotionBlock::movement_name(MovementType type) {
    for (const auto& [value, name] : names)
        if (value == type) return name;
    return {};
}

std::vector<std::string> SlowMotionBlock::slow_move_names() {
    return {"Stop", "Front", "Back", "Left", "Right", "Up", "Down",
            "L Front", "R Front", "L Back", "R Back", "Clockwise", "Anti-clock wise"};
}

std::vector<std::string> SlowMotionBlock::timed_move_names() { return {"Front", "Back", "Left", "Right", "Up", "Down"}; }

void SlowMotionBlock::push_move_type(MovementType type) {
    type_ = type;
    if (timed_) return;
    timed_ = true;
    start_ns_ = clocks_.now();
}

void SlowMotionBlock::apply_movement(MovementType type, float x) {
    const auto translation = translation_of(camera_);
    if (!translation) return;
    const glm::mat4 rotation = glm::mat4_cast(glm::quat(translation->rotate));
    const glm::vec3 forward = glm::vec3(rotation * glm::vec4(forward_, 1.0f));
    const glm::vec3 side = glm::cross(forward, up_);
    glm::vec3 position = translation->translate;
    glm::vec3 rotate = translation->rotate;
    switch (type) {
    case Type::Front: position += x * forward; break;
    case Type::Back: position -= x * forward; break;
    case Type::Right: position += x * side; break;
    case Type::Left: position -= x * side; break;
    case Type::Up: position.y += x; break;
    case Type::Down: position.y -= x; break;
    case Type::LFront: position += x * forward; position -= x * side; break;
    case Type::LBack: position -= x * forward; position -= x * side; break;
    case Type::RFront: position += x * forward; position += x * side; break;
    case Type::RBack: position -= x * forward; position += x * side; break;
    case Type::Clockwise: rotate.y -= x / 20.0f; break;
    case Type::AntiClockwise: rotate.y += x / 20.0f; break;
    case Type::Stop: break;
    }
    translation->translate = position;
    translation->rotate = rotate;
}

void SlowMotionBlock::continuous_step(std::optional<std::string_view> name) {
    if (name)
        if (auto type = parse_movement_type(*name)) push_move_type(*type);
    if (type_ == Type::Stop) return;
    apply_movement(type_, static_cast<float>(speed * (frame_ms() / 1000.0)));
}

void SlowMotionBlock::timed_step(std::optional<std::string_view> name) {
    if (name)
        if (auto type = parse_movement_type(*name)) push_move_type(*type);
    if (type_ == Type::Stop || !timed_) return;
    const std::int64_t now = clocks_.now();
    // The step follows the frame time, not the wall time since the last step.
    apply_movement(type_, static_cast<float>(frame_ms() / 1000.0));
    if (now >= start_ns_ + timed_length_ms * ns_per_ms) timed_ = false;
}

void SlowMotionBlock::draw() {
    ImGui::Spacing();
    ImGui::InputFloat("Speed", &speed, 0.2f, 0.2f, "%.3f");
    ImGui::PushStyleColor(ImGuiCol_Button, static_cast<ImVec4>(ImColor::HSV(0.0f, 0.6f, 0.6f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImVec4>(ImColor::HSV(0.0f, 0.7f, 0.7f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, static_cast<ImVec4>(ImColor::HSV(0.0f, 0.8f, 0.8f)));
    if (ImGui::Button("Stop", ImVec2(60, 0))) type_ = Type::Stop;
    ImGui::PopStyleColor(3);

    const auto button = [this](const char* label, Type type, float width) {
        if (ImGui::Button(label, ImVec2(width, 0))) push_move_type(type);
    };
    const auto spacings = [] {
        ImGui::Spacing();
        ImGui::Spacing();
    };
    const auto gap = [] { ImGui::Dummy(ImVec2(60, 0)); };

    spacings();
    button("Front", Type::Front, 60);
    ImGui::SameLine();
    button("Back", Type::Back, 60);
    spacings();
    button("Left", Type::Left, 60);
    ImGui::SameLine();
    button("Right", Type::Right, 60);
    gap();
    button("Up", Type::Up, 60);
    spacings();
    button("Down", Type::Down, 60);
    gap();
    button("L Front", Type::LFront, 80);
    ImGui::SameLine();
    button("R Front", Type::RFront, 80);
    spacings();
    button("L Back", Type::LBack, 80);
    ImGui::SameLine();
    button("R Back", Type::RBack, 80);
    gap();
    button("Clockwise", Type::Clockwise, 80);
    ImGui::SameLine();
    button("Anti-clock wise", Type::AntiClockwise, 130);
}

}  // namespace velmar::cam_wid
