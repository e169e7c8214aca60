/*
 * Keeps two lists in step while armed: the commands to draw and, for each mesh, the owner id a hit
 * should return. selection_pass numbers the meshes in command order, draws them in those colours
 * and moves the owner list to drawn_owners, so that collecting for the next pass cannot disturb
 * answers about the picture already drawn. read_id scales a point to the target, waits for the
 * pass, decodes one pixel and looks the number up in drawn_owners. The shader fallback chosen at
 * construction decides the colour encoding on both the writing and the reading side.
 */
#include "backend/passes/pickup_system.hpp"

#include "backend/contexts/command_walk.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/embedded/embedded_shaders.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/wrappers/program_fallback.hpp"
#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/binders/shader_binders.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/wrappers/target_pipeline.hpp"

#include <cmath>
#include <vector>

namespace velmar::backend {

namespace {

// Shared by the targets, the pipeline and the scaling in read_id, which must agree. The camera
// image is stretched to this square: at 1000 x 800, one target pixel covers 2 x 1.6 image pixels.
constexpr std::uint64_t target_side = 500;
// Distance between the values of neighbouring meshes. The first mesh gets 50, not 0, because 0 is
// the cleared background.
constexpr std::uint32_t id_step = 50;

// has_texture 0, has_color 1: the 4.0 program then writes the constant colour unchanged.
constexpr std::array<std::int32_t, 3> colour_only_flags{0, 1, 0};

std::shared_ptr<Texture> make_target(IDeviceContext<0>& context, const char* name, const utils::pixel::Format& format) {
    const TextureDesc desc{false, utils::ImageMetaData({target_side, target_side}, format),
                           texture::target_type::texture_2d, texture::sample_bits::x1};
    return context.create_texture(name, desc, false);
}

}  // namespace

// Value 300 is 1 * 256 + 44: normally blue is 1/255 and alpha 44/255, with opaque green is 1/255
// and blue 44/255. Opaque has room for 24 bits only, so higher bits are lost.
std::array<float, 4> encode_pick_value(std::uint32_t value, bool opaque) {
    const auto byte = [value](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
    if (opaque) return {byte(16), byte(8), byte(0), 1.0f};
    return {byte(24), byte(16), byte(8), byte(0)};
}

// Must be given the same opaque as the encoder. With opaque the alpha byte is ignored, so a
// cleared pixel decodes to 0 in both layouts.
std::uint32_t decode_pick_value(const std::array<std::uint8_t, 4>& rgba, bool opaque) {
    if (opaque) return std::uint32_t(rgba[0]) << 16 | std::uint32_t(rgba[1]) << 8 | rgba[2];
    return std::uint32_t(rgba[0]) << 24 | std::uint32_t(rgba[1]) << 16 | std::uint32_t(rgba[2]) << 8 | rgba[3];
}

class PickupSystem::Impl {
public:
    Impl(Device& device, std::shared_ptr<PipelineResources> resources);

    void selection_pass(const Camera& camera);
    std::optional<std::uint32_t> read_id(double x, double y, const utils::ImgSize& size);

    // Gates add_mesh and add_instance only; selection_pass draws what was collected whatever its
    // value.
    bool armed = true;
    Device& device;
    std::shared_ptr<PipelineResources> pipeline_resources;
    bool fallback = false;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<GraphicsPipeline> pipeline;
    std::shared_ptr<CommandList> commands;
    std::shared_ptr<Texture> color_target;
    std::shared_ptr<Texture> depth_target;
    std::shared_ptr<AmbientBinder> binder;
    std::shared_ptr<IRenderPassSystem> passes;
    // Set only once a pass has been executed, so waiting on it never concerns a pass that was not
    // submitted.
    std::shared_ptr<IRenderPass> last_pass;
    // What each mesh of the collection, then of the last pass, reads back as.
    std::vector<std::uint32_t> owners;
    std::vector<std::uint32_t> drawn_owners;
};

PickupSystem::Impl::Impl(Device& device, std::shared_ptr<PipelineResources> resources)
    : device(device), pipeline_resources(std::move(resources)) {
    auto context = device.create_immediate_context();
    auto choice = create_program_with_fallback(*context, "Pick Shader",
                                               ShaderDesc{embedded_pick_vs5(), embedded_pick_ps5(), {}},
                                               ShaderDesc{embedded_pick_vs4(), embedded_pick_ps4(), {}}, "Pick",
                                               "Pick Shader Compilation Failed for 5_0",
                                               "Pick Shader Compilation Failed for 4_0");
    shader = std::move(choice.shader);
    fallback = choice.fallback;
    pipeline = create_simple_pipeline(device, shader, {target_side, target_side});
    commands = std::make_shared<CommandList>();
    color_target = make_target(*context, "Pickup Col", utils::pixel::RGBA8);
    depth_target = make_target(*context, "Pickup Dep", utils::pixel::D24S8);
    binder = std::make_shared<AmbientBinder>(*device.create_immediate_context());
    // Set once here, since selection_pass changes only the matrix and the colour.
    if (fallback) binder->set_texture_flags(colour_only_flags);
    passes = device.create_pass_system();
}

void PickupSystem::Impl::selection_pass(const Camera& camera) {
    // Both passes use the same binder and targets, so the earlier one has to finish before they
    // are written again.
    if (last_pass) last_pass->wait();

    // Captures copies and shared pointers, not this, so the function does not depend on the
    // caller's camera or on the Impl.
    auto record = [binder = binder, camera, commands = commands, opaque = fallback](IDeviceContext<1>& ctx) {
        // Applied from right to left: world to view, view to projection, then the depth remap.
        const glm::mat4 view_projection =
            depth_remap() * scene_projection(camera) *
            camera_view(camera);
        const ScopedBinderLock lock(*binder, ctx);
        binder->bind(ctx);

        std::uint32_t value = id_step;
        CommandCursor cursor = commands->cursor();
        while (cursor.remaining() > 0) {
            switch (cursor.next_kind()) {
                case cmd_list::InstanceKind: {
                    const Instance instance = cursor.take_instance();
                    // The matrix holds for the meshes that follow, until the next instance
                    // replaces it. Instances take no number.
                    binder->set_mvp(view_projection * model_matrix(instance));
                    // Bound again after each write: a set binds only the buffers it holds.
                    binder->bind_vertex_set(ctx);
                    break;
                }
                case cmd_list::StaticMesh:
                case cmd_list::DynamicMesh: {
                    const cmd_list::Mesh mesh = cursor.take_mesh();
                    binder->set_color(encode_pick_value(value, opaque));
                    binder->bind_pixel_set(ctx);
                    draw_scene_mesh(ctx, static_cast<std::uint32_t>(mesh.mesh->id));
                    // Raised once for each mesh drawn, in the order add_mesh pushed the owners:
                    // mesh 0 is 50, mesh 1 is 100, mesh 2 is 150.
                    value += id_step;
                    break;
                }
                default:
                    break;
            }
        }
    };

    IPassBuilder::WriteFlags flags;
    // All four channels must be zero, alpha included, because the normal encoding keeps the lowest
    // byte of the value there.
    flags.clear_color = std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f};
    flags.clear_depth = 1.0;
    // Dropped before the attempt, so a failure leaves no old pass behind to wait for.
    last_pass.reset();
    try {
        auto pass = passes->create_pass("Pickup Pass Name", record, pipeline, {{color_target}, depth_target}, flags);
        pass->execute();
        last_pass = std::move(pass);
    } catch (...) {
        // The collection is this pass's alone: the next pick starts empty.
        commands->reset();
        owners.clear();
        throw;
    }
    // Comes after the pass is created and executed, because the recording walks this same list.
    commands->reset();
    // From here on the owners describe the picture in the target, and the collection starts again
    // from empty.
    drawn_owners.swap(owners);
    owners.clear();
}

std::optional<std::uint32_t> PickupSystem::Impl::read_id(double x, double y, const utils::ImgSize& size) {
    const auto width = static_cast<double>(size.width);
    const auto height = static_cast<double>(size.height);
    // Written as a negated test so that NaN is refused too. A width or height of zero never
    // passes, which keeps the divisions below from dividing by zero.
    if (!(x > 0.0 && x < width && y > 0.0 && y < height)) return std::nullopt;
    auto context = device.create_immediate_context();
    const double side = static_cast<double>(target_side);
    const auto column = static_cast<std::uint32_t>(std::trunc(side / width * x));
    // Rows count from the top while y counts from the bottom. In a 1000 x 800 image, the point
    // (250, 600) gives column 0.5 * 250 = 125 and row 500 - 0.625 * 600 = 125.
    const auto row = static_cast<std::uint32_t>(std::trunc(side - side / height * y));
    // A y just above 0 can round to row 500, one past the last.
    if (column >= target_side || row >= target_side) return std::nullopt;
    // The pixel is valid only when the drawing has finished.
    if (last_pass) last_pass->wait();
    auto images = context->read_sub_image_view(color_target->views.at(0), {column, row, 0}, 1, 1, 1);

    std::uint32_t value = 0;
    for (const auto& image : images) {
        const auto& bytes = image->data;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
            value = std::max(value, decode_pick_value({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]}, fallback));
    }
    if (value == 0) return std::nullopt;
    // Undoes the numbering: 150 gives (150 - 50) / 50 = 2, the third mesh.
    const std::uint32_t index = (value - id_step) / id_step;
    if (index < drawn_owners.size()) return drawn_owners[index];
    return index;
}

PickupSystem::PickupSystem(Device& device, std::shared_ptr<PipelineResources> resources)
    : impl_(std::make_unique<Impl>(device, std::move(resources))) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
PickupSystem::~PickupSystem() = default;

void PickupSystem::set_armed(bool armed) { impl_->armed = armed; }
bool PickupSystem::armed() const { return impl_->armed; }

void PickupSystem::add_mesh(const MeshWrapper& mesh, std::optional<std::uint32_t> owner) {
    if (!impl_->armed) return;
    auto& owners = impl_->owners;
    // The size is read before the push, so without an owner the third mesh gets 2. Each push must
    // be matched by one mesh command below, or later hits would return the wrong owner.
    owners.push_back(owner.value_or(static_cast<std::uint32_t>(owners.size())));
    impl_->commands->add_mesh({mesh.mesh(), mesh.is_dynamic()});
}

void PickupSystem::add_instance(const Instance& instance) {
    if (impl_->armed) impl_->commands->add_instance(instance);
}

void PickupSystem::set_skeleton() {}

void PickupSystem::selection_pass(const Camera& camera) { impl_->selection_pass(camera); }

std::optional<std::uint32_t> PickupSystem::read_id(double x, double y, const utils::ImgSize& size) {
    return impl_->read_id(x, y, size);
}

const std::shared_ptr<Texture>& PickupSystem::color_target() const { return impl_->color_target; }
bool PickupSystem::uses_fallback_programs() const { return impl_->fallback; }
// Counts owners, not commands, because the command list holds instances as well.
std::size_t PickupSystem::pending_meshes() const { return impl_->owners.size(); }

}  // namespace velmar::backend
