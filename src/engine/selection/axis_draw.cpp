/*
 * Draws three coloured axis handles over an object and turns mouse drags on them into changes of
 * its transform. The constructor builds a set of three meshes for each mode; draw() then reads the
 * object's world transform, lets handle_drag() update the component, and records the handles
 * scaled by camera distance. The colours double as pick codes: hit_test() reads a pixel of the
 * image left by the previous draw, and classify() turns it back into an axis. Between frames the
 * drag state keeps the captured axes, the starting mouse position and transform, and the handle's
 * direction on the image.
 */
#include "engine/selection/axis_draw.hpp"

#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "engine/core/logger.hpp"
#include "engine/core/pixel_rgba.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/translation_component.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmar::engine {

namespace {

// Width and height of the handle image in pixels. The texture is made with it and hit_test() maps
// the mouse by it, so both must keep using the same value.
constexpr std::uint32_t side = 800;

// Numbered differently from Mode, where Scale is 1 and Rotate is 2, so a mode value must not be
// passed as a tip.
enum Tip : std::int32_t { MoveTip, RotateTip, ScaleTip };

constexpr std::array<float, 4> white{1, 1, 1, 1};
// Pick codes as well as colours: draw() gives green to x, red to y and blue to z, and classify()
// relies on that assignment. Change them together.
constexpr std::array<float, 4> green{0, 1, 0, 1};
constexpr std::array<float, 4> red{1, 0, 0, 1};
constexpr std::array<float, 4> blue{0, 0, 1, 1};

// Takes radians, as glm does, and writes the parts in the order x, y, z, w; zero angles give {0,
// 0, 0, 1}.
std::array<float, 4> quaternion_of(const glm::vec3& euler) {
    const glm::quat q(euler);
    return {q.x, q.y, q.z, q.w};
}

// The axis index of the first flagged axis, x first.
int first_axis(const AxisDraw3D::Axes& axes) { return axes.x ? 0 : axes.y ? 1 : 2; }

// Where `direction` from `origin` points on the camera's image, as the handles are drawn there: a
// unit vector in image pixels, y down. Pointing at or away from the viewer it has no direction on
// the image: then the horizontal.
glm::vec2 image_direction(const backend::Camera& camera, const utils::ImgSize& image_size, const glm::vec3& origin,
                          const glm::vec3& direction) {
    const glm::mat4 view_projection =
        backend::scene_projection(static_cast<float>(camera.width), static_cast<float>(camera.height)) *
        backend::oriented_view(camera.position, camera.rotation, camera.forward, camera.up);
    // Goes through clip space to image pixels, flipping y so it runs down: on a 1000 x 600 image,
    // a point at the centre of the view lands on (500, 300).
    const auto to_image = [&](const glm::vec3& p) -> std::optional<glm::vec2> {
        const glm::vec4 clip = view_projection * glm::vec4(p, 1.0f);
        // At or behind the eye, dividing by w would blow up or mirror the point, so it gets no
        // place on the image.
        if (clip.w <= 1e-6f) return std::nullopt;
        return glm::vec2((clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(image_size.width),
                         (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(image_size.height));
    };
    // A short step: the direction where the handle starts.
    const float step = 0.01f * std::max(glm::distance(origin, glm::vec3(camera.position[0], camera.position[1],
                                                                           camera.position[2])),
                                        1e-3f);
    const auto from = to_image(origin);
    const auto to = to_image(origin + step * direction);
    if (!from || !to) return {1.0f, 0.0f};
    const glm::vec2 along = *to - *from;
    const float length = glm::length(along);
    // Below a thousandth of a pixel the direction is mostly rounding. A NaN length fails the
    // comparison and an infinite one the finite test. The result has unit length either way, which
    // lets handle_drag() read its dot product as pixels.
    return length > 1e-3f && std::isfinite(length) ? along / length : glm::vec2(1.0f, 0.0f);
}

}  // namespace

backend::draw::Camera3D to_camera3d(const backend::Camera& camera) {
    backend::draw::Camera3D c;
    c.fov = camera.fov;
    c.near_plane = camera.near_plane;
    c.far_plane = camera.far_plane;
    c.up = camera.up;
    c.forward = camera.forward;
    c.width = static_cast<std::uint32_t>(camera.width);
    c.height = static_cast<std::uint32_t>(camera.height);
    c.position = camera.position;
    c.scale = camera.scale;
    c.orientation = camera.rotation;
    return c;
}

// build_handles() calls create_handle_ at once, so it must not be null. The colour texture made
// here stays the draw target for the object's whole life.
AxisDraw3D::AxisDraw3D(std::shared_ptr<ICreateHandle> create_handle, backend::Device& device)
    : create_handle_(std::move(create_handle)), device_(&device), draw_context_(device) {
    const backend::TextureDesc desc{false, utils::ImageMetaData({side, side}, utils::pixel::RGBA8),
                                    backend::texture::target_type::texture_2d, backend::texture::sample_bits::x1};
    colour_ = device.create_immediate_context()->create_texture("Axis Color", desc, false);
    move_handles_ = build_handles(MoveTip);
    rotate_handles_ = build_handles(RotateTip);
    scale_handles_ = build_handles(ScaleTip);
    draw_context_.set_target(colour_, nullptr);
}

// Builds one handle along +z from a shaft and a tip, then turns a copy onto each axis. Each call
// takes five meshes from create_handle_: two as sources of vertices and three to return.
AxisDraw3D::Triple AxisDraw3D::build_handles(std::int32_t tip) {
    using namespace backend;
    std::vector<Float3> shaft_positions, tip_positions;
    std::vector<Triangle> shaft_indices, tip_indices;
    {
        auto shaft = build_box_mesh(create_handle_->create(), {0.02f, 0.02f, 0.25f}, {2, 2, 2});
        get_mesh_vertices(*shaft, shaft_positions);
        get_mesh_indices(*shaft, shaft_indices);
        std::shared_ptr<MeshWrapper> head;
        float offset = 0.6f;
        if (tip == MoveTip) {
            head = build_cone_mesh(create_handle_->create(), 0.1, 0.1, 8, 4);
        } else if (tip == ScaleTip) {
            head = build_box_mesh(create_handle_->create(), {0.05f, 0.05f, 0.05f}, {2, 2, 2});
            offset = 0.55f;
        } else {
            head = build_sphere_mesh(create_handle_->create(), 0.1, 8, 8);
        }
        get_mesh_vertices(*head, tip_positions);
        get_mesh_indices(*head, tip_indices);
        // Moves both parts out along +z, the tip further than the shaft, so that it sits towards
        // the far end.
        for (auto& p : shaft_positions) p[2] += 0.25f;
        for (auto& p : tip_positions) p[2] += offset;
    }
    // Taken before the tip's vertices are appended, since its indices must skip the shaft's. With
    // 24 shaft vertices, the tip triangle {0, 1, 2} becomes {24, 25, 26}.
    const auto base = static_cast<std::uint32_t>(shaft_positions.size());
    for (const auto& p : tip_positions) shaft_positions.push_back(p);
    for (const auto& t : tip_indices) shaft_indices.push_back({t[0] + base, t[1] + base, t[2] + base});

    const float half_pi = glm::half_pi<float>();
    // These take +z to +x, to +y and onto itself: the point (0, 0, 0.6) becomes (0.6, 0, 0), (0,
    // 0.6, 0) and (0, 0, 0.6).
    const std::array<glm::vec3, 3> turns{glm::vec3(0, half_pi, 0), glm::vec3(-half_pi, 0, 0), glm::vec3(0, 0, half_pi)};
    Triple handles;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const glm::mat4 turn = glm::mat4_cast(glm::quat(turns[axis]));
        std::vector<Float3> positions;
        positions.reserve(shaft_positions.size());
        for (const auto& p : shaft_positions) {
            const glm::vec4 v = turn * glm::vec4(p[0], p[1], p[2], 1.0f);
            positions.push_back({v.x, v.y, v.z});
        }
        auto mesh = create_handle_->create();
        // Read before the positions are moved away; there must be one texture coordinate per
        // vertex.
        const std::size_t count = positions.size();
        set_mesh_vertices(*mesh, std::move(positions));
        set_mesh_tex_coords(*mesh, std::vector<Float2>(count, Float2{0.0f, 0.0f}));
        set_mesh_indices(*mesh, shaft_indices);
        handles[axis] = std::move(mesh);
    }
    return handles;
}

std::shared_ptr<backend::Texture> AxisDraw3D::output() { return draw_context_.targets().color; }

// The tests run in order, so a pixel strong in several channels goes to the first match. (0, 255,
// 0, 255) gives x; with no colour channel above 240 no axis is set.
AxisDraw3D::Axes AxisDraw3D::classify(const std::array<std::uint8_t, 4>& rgba) {
    Axes axes;
    if (rgba[3] > 240 && rgba[0] > 240)
        axes.y = true;
    else if (rgba[1] > 240)
        axes.x = true;
    else if (rgba[2] > 240)
        axes.z = true;
    return axes;
}

AxisDraw3D::Axes AxisDraw3D::hit_test(const utils::ImgSize& image_size) {
    if (!input_.mouse_position) return {};
    // An image without area has no pixel to map (and would divide by zero).
    if (image_size.width == 0 || image_size.height == 0) return {};
    const auto [x, y] = input_.mouse_position();
    // Widened to 64 bits so the product cannot wrap. On an image 1600 wide, x = 400 gives column
    // 200, while x = 1600 gives 800, which the range check rejects.
    const std::uint64_t column = std::uint64_t(x) * side / image_size.width;
    const std::uint64_t row = std::uint64_t(y) * side / image_size.height;
    if (column >= side || row >= side) return {};
    auto texture = output();
    auto images = device_->create_immediate_context()->read_sub_image_view(
        texture->views.at(0), {static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row), 0}, 1, 1, 1);
    if (images.empty() || !images.front()) return {};
    return classify(pixel_to_rgba(*images.front()));
}

// One step of the drag, where drag_ is 0 when idle and 1 while dragging. A released button is
// handled first, so the same frame already goes back to hit testing.
AxisDraw3D::Axes AxisDraw3D::handle_drag(const backend::Camera& camera, const utils::ImgSize& image_size,
                                         TranslationComponent& translation,
                                         const std::optional<EulerTransform>& world) {
    const auto holding = [this] { return input_.button_held && input_.button_held(); };
    if (drag_ == 1 && !holding()) {
        drag_ = 0;
        held_ = false;
        logger()->debug("Axis No Select");
    }
    // While held, the captured axes replace the hit test, so the mouse may leave the handle
    // without losing it.
    const Axes flags = held_ ? held_axes() : hit_test(image_size);
    // Asks only for a held button, not a new press: reaching a handle with the button already down
    // starts a drag too.
    if (drag_ == 0 && flags.any() && holding()) {
        drag_ = 1;
        axis_x_ = flags.x;
        axis_y_ = flags.y;
        axis_z_ = flags.z;
        held_ = true;
        logger()->debug("Axis Selected");
        const auto [x, y] = input_.mouse_position ? input_.mouse_position() : std::pair<std::uint32_t, std::uint32_t>{};
        start_x_ = static_cast<std::int32_t>(x);
        start_y_ = static_cast<std::int32_t>(y);
        // Scaling writes the component's own scale and so starts from the component's values;
        // moving and rotating write a world transform and start from that.
        if (mode_ == Scale)
            start_transform_ = {translation.translate, translation.rotate, translation.scale};
        else if (world)
            start_transform_ = *world;
        // A move goes along the world axis; rotate and scale handles are turned with the object.
        glm::vec3 axis(0.0f);
        axis[first_axis(held_axes())] = 1.0f;
        if (mode_ != Move && world) axis = glm::quat(world->rotate) * axis;
        // Fixed for the whole drag, so turning or moving the object does not change what a mouse
        // movement means.
        if (world) drag_direction_ = image_direction(camera, image_size, world->translate, axis);
    }
    if (drag_ == 1) {
        // Without a mouse position the start position is used, which makes the movement zero.
        const auto [x, y] = input_.mouse_position
                                ? input_.mouse_position()
                                : std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(start_x_),
                                                                          static_cast<std::uint32_t>(start_y_));
        // Made signed before subtracting, so that movement left or up comes out negative.
        const glm::vec2 mouse_moved(static_cast<float>(static_cast<std::int32_t>(x) - start_x_),
                              static_cast<float>(static_cast<std::int32_t>(y) - start_y_));
        // Window pixels along the handle: the object follows the mouse along it.
        const float scale = input_.view_scale ? input_.view_scale() : 1.0f;
        // The part of the movement along the handle: (30, 40) pixels along (0.6, 0.8) gives 18 +
        // 32 = 50, times the view scale. A zero, negative or non-finite scale counts as 1.
        const float delta = glm::dot(mouse_moved, drag_direction_) * (std::isfinite(scale) && scale > 0.0f ? scale : 1.0f);
        const int axis = first_axis(held_axes());
        // The whole movement is added to the start value, not to the last frame's, so rounding
        // does not build up. A delta of 50 moves by 5, turns by about 0.873 radians or adds 5 to
        // the scale.
        if (mode_ == Move) {
            EulerTransform moved = start_transform_;
            moved.translate[axis] = start_transform_.translate[axis] + delta / 10.0f;
            translation.set_world_transform(moved);
        } else if (mode_ == Rotate) {
            EulerTransform turned = start_transform_;
            turned.rotate[axis] = start_transform_.rotate[axis] + delta * 0.017453292f;
            translation.set_world_transform(turned);
        } else {
            translation.scale.set(axis, start_transform_.scale[axis] + delta / 10.0f);
        }
    }
    return flags;
}

AxisDraw3D::Axes AxisDraw3D::draw(const backend::Camera& camera, const utils::ImgSize& image_size,
                                  TranslationComponent& translation) {
    auto commands = std::make_shared<backend::CmdData>();
    const auto world = translation.world_transform();
    if (!world) {
        // Recorded empty, so the image shows no handles of an earlier frame.
        draw_context_.record(to_camera3d(camera), std::move(commands));
        draw_context_.execute();
        return {};
    }
    const glm::vec3 eye(camera.position[0], camera.position[1], camera.position[2]);
    const float distance = glm::distance(world->translate, eye);
    // Must run before the new commands are executed, because the hit test reads the previous
    // image. The world transform was read earlier, so the handles show the object as it was before
    // this drag step.
    const Axes flags = handle_drag(camera, image_size, translation, world);

    const Triple& handles = mode_ == Move ? move_handles_ : mode_ == Rotate ? rotate_handles_ : scale_handles_;
    const auto position = std::array<float, 3>{world->translate.x, world->translate.y, world->translate.z};
    const auto rotation = quaternion_of(world->rotate);
    // Growing with distance cancels the shrinking by perspective: a size of 0.2 becomes 2 at
    // distance 10 and 4 at distance 20.
    const auto push = [&](const std::array<float, 4>& colour, const glm::vec3& size, const backend::MeshWrapper& mesh) {
        commands->add(backend::draw_cmds::Material{colour});
        commands->add(backend::SRT{position, {distance * size.x, distance * size.y, distance * size.z}, rotation});
        commands->add(backend::draw_cmds::Mesh{mesh.mesh(), false});
    };
    if (flags.any()) {
        const int axis = first_axis(flags);
        // The flagged axis gets an extra white copy, 0.28 across against 0.2 for the coloured
        // handle, but only 0.21 along its length.
        glm::vec3 size(0.28f);
        size[axis] = 0.21f;
        push(white, size, *handles[axis]);
    }
    push(green, glm::vec3(0.2f), *handles[0]);
    push(red, glm::vec3(0.2f), *handles[1]);
    push(blue, glm::vec3(0.2f), *handles[2]);
    draw_context_.record(to_camera3d(camera), std::move(commands));
    draw_context_.execute();
    return flags;
}

// Looks the back end up at each call instead of keeping a pointer to it.
std::shared_ptr<backend::MeshWrapper> CreateHandle::create() { return render_backend()->create_mesh(); }

}  // namespace velmar::engine
