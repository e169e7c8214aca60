/*
 * Draws a camera's frame and hands out its textures later. render records a clearing ambient pass,
 * the light passes on top and an optional environment pass, all into one colour and depth pair
 * that is remade when the camera size changes. output advances the frame buffer and collects a
 * frame. Two members tie them together: unread_frame_ makes render skip while a recorded frame has
 * not been asked for, and last_output_ gives repeated readers the same result until render records
 * again.
 */
#include "backend/passes/material_pass.hpp"

#include "backend/passes/ambient_passes.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/binders/scene_pass_writes.hpp"
#include "utils/images/pixel_format.hpp"

#include <fmt/format.h>

#include <array>
#include <vector>

namespace velmar::backend {

namespace {

std::shared_ptr<Texture> make_target(IDeviceContext<0>& context, const char* name, const utils::ImgSize& size,
                                     const utils::pixel::Format& format) {
    const TextureDesc desc{false, utils::ImageMetaData(size, format), texture::target_type::texture_2d,
                           texture::sample_bits::x1};
    return context.create_texture(name, desc, false);
}

utils::ImgSize size_of(const Camera& camera) { return {camera.width, camera.height}; }

}  // namespace

// Members are initialised in declaration order, whatever the order here. frame_buffer_ uses
// pass_system_, and light_passes_ takes the addresses of binders_ and the frame buffer, so those
// must be declared ahead of their users.
MaterialPass::MaterialPass(Device& device, const PipelineLookup& pipelines, const FBStyle& style)
    : device_(device),
      pipelines_(pipelines),
      binders_(device),
      pass_system_(device.create_pass_system()),
      frame_buffer_(frame_renderer::create_frame_buffer(style, pass_system_)),
      light_passes_(device, pipelines_, &binders_, frame_buffer_.get()),
      cube_(make_unit_cube(*device.create_immediate_context())) {}

// Members go in reverse: the cube, the light passes, the frame buffer (which finishes what is
// pending), the targets, the pass system and the binders.
MaterialPass::~MaterialPass() = default;

void MaterialPass::ensure_targets(const Camera& camera) {
    const utils::ImgSize size = size_of(camera);
    // Colour and depth are made together at one size, so checking the colour image covers both.
    if (colour_target_ && colour_target_->views.at(0).meta.size == size) return;
    auto context = device_.create_immediate_context();
    colour_target_ = make_target(*context, "Material Pass Color", size, utils::pixel::RGBA8);
    depth_target_ = make_target(*context, "Material Pass Depth", size, utils::pixel::D24S8);
}

void MaterialPass::render(const Camera& camera, const std::shared_ptr<const CommandList>& commands,
                          const mat_internal::LightLists& lights, const std::shared_ptr<Texture>& environment) {
    if (camera.width == 0 || camera.height == 0) {
        // An infinite aspect and a texture of no size every tick: such a camera draws nothing.
        if (!zero_size_logged_)
            backend_logger()->warn("Camera {} of Size {} x {} Not Drawn", camera.id, camera.width, camera.height);
        // Together with the reset below, this gives one warning per unbroken run of zero-size
        // calls; a drawable size in between arms it again.
        zero_size_logged_ = true;
        return;
    }
    zero_size_logged_ = false;
    // A camera nobody reads keeps its one unread frame instead of piling up recordings.
    if (unread_frame_) return;

    // Must run before the target is filled in, or the frame would name textures of the previous
    // size.
    ensure_targets(camera);
    const utils::ImgSize size = size_of(camera);
    IRenderPass::Target target;
    target.colors = {colour_target_};
    target.depth = depth_target_;
    // The frame shows the camera's own targets, whichever of its passes fails or comes last.
    frame_buffer_->set_frame_output(target);

    // Recorded first because it clears the targets that the later passes draw onto.
    frame_buffer_->record(fmt::format("Ambient Pass {}", camera.id),
                          create_ambient_exec_queue(camera, create_binder_t<AmbientBinder>(binders_), commands),
                          pipelines_("Custom Color", size), target, clearing_pass_writes());
    // Reached only once the ambient pass is recorded: if that throws, the next render tries again
    // instead of waiting for a reader. Dropping the last output makes the next output call
    // advance.
    unread_frame_ = true;
    last_output_.reset();

    // Failures of single lights are caught and logged in there, so the environment pass is still
    // recorded after them.
    light_passes_.record(camera, commands, lights, colour_target_, depth_target_);

    // Without an environment texture the pass is left out and the background keeps what the
    // earlier passes wrote.
    if (environment) {
        auto binder = create_binder_t<EnvMapBinder>(binders_);
        binder->set_environment_texture(environment, device_.create_immediate_context()->create_sampler(SamplerDesc{}));
        frame_buffer_->record(fmt::format("Env Pass {}", camera.id), create_env_map_exec(camera, binder, cube_),
                              pipelines_("Env Map", size), target, IPassBuilder::WriteFlags{});
    }
}

std::pair<std::shared_ptr<Texture>, std::shared_ptr<Texture>> MaterialPass::output() {
    // Two pipes on one camera read the same frame; a frame is advanced past only once.
    if (last_output_) return *last_output_;
    unread_frame_ = false;
    // Stores a pair of null textures first. It remains the answer when the frame has no colour
    // target or collect throws, so a second reader gets nulls rather than advancing again.
    last_output_.emplace();
    // Comes before ready and collect, which both look at the set that is current after the move.
    frame_buffer_->advance();
    if (!frame_buffer_->ready()) {
        // Until the buffer holds a complete earlier frame, as in the first frames, the camera's
        // own targets are handed out without waiting.
        last_output_.emplace(colour_target_, depth_target_);
        return *last_output_;
    }
    const IRenderPass::Target collected = frame_buffer_->collect();
    // A frame that recorded nothing has no output.
    if (!collected.colors.empty())
        last_output_.emplace(collected.colors.front(), collected.depth.value_or(nullptr));
    return *last_output_;
}

// Builds a cube from -1 to 1 on each axis. Corners are not shared between faces, because each face
// needs its own normal: 6 faces of 4 corners make 24 vertices, and 2 triangles per face make 12.
std::shared_ptr<Mesh> make_unit_cube(IDeviceContext<0>& context) {
    using Float3 = std::array<float, 3>;
    std::vector<Float3> positions;
    std::vector<Float3> normals;
    std::vector<std::array<float, 2>> coords;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    const auto face = [&](const Float3& normal, std::array<Float3, 4> corners) {
        // Read before the corners are pushed, so it is the index of this face's first vertex: 0
        // for the first face, 4 for the second, whose triangles are {4, 5, 6} and {6, 5, 7}.
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (const Float3& corner : corners) {
            positions.push_back(corner);
            normals.push_back(normal);
        }
        coords.insert(coords.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // Corners come in two rows of two, so both triangles share the diagonal from corner 1 to
        // corner 2. Listing it reversed in the second gives both the same winding.
        triangles.push_back({first, first + 1, first + 2});
        triangles.push_back({first + 2, first + 1, first + 3});
    };
    face({0, 0, 1}, {{{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}});
    face({0, 0, -1}, {{{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}});
    face({-1, 0, 0}, {{{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}}});
    face({1, 0, 0}, {{{1, -1, 1}, {1, 1, 1}, {1, -1, -1}, {1, 1, -1}}});
    face({0, -1, 0}, {{{-1, -1, 1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}});
    face({0, 1, 0}, {{{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}});

    auto cube = context.create_mesh(Mesh::Triangles);
    const auto id = static_cast<std::uint32_t>(cube->id);
    // The immediate context takes pointers to constant vectors.
    context.write_vertex_data(id, &std::as_const(positions), scalar_float, 4, 12, 0);
    // Positions and normals take 12 bytes per vertex, three 4-byte floats; the two-float texture
    // coordinates take 8.
    context.write_vertex_data(id, &std::as_const(normals), scalar_float, 4, 12, 1);
    context.write_vertex_data(id, &std::as_const(coords), scalar_float, 4, 8, 2);
    // Each entry is a whole triangle: three 4-byte indices, 12 bytes.
    context.write_index_data(id, &std::as_const(triangles), 4, 12);
    return cube;
}

}  // namespace velmar::backend
