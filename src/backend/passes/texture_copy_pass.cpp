/*
 * Draws a source texture over a target with one quad, through one of two schedulers chosen by
 * whether the source's format is depth. Each scheduler keeps its own shader, quad, descriptor sets
 * and a pipeline for the last target size, while the implementation object holds the device, the
 * pass system and the current target they share. A copy sets the target, picks the scheduler,
 * records the draw into a new pass and executes it; wait then looks at the pass of the kind that
 * ran last.
 */
#include "backend/passes/texture_copy_pass.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/contexts/deferred_context.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/embedded/embedded_shaders.hpp"
#include "backend/wrappers/program_fallback.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/resources/shader_manager.hpp"
#include "backend/wrappers/target_pipeline.hpp"

#include <array>
#include <cstring>
#include <vector>

namespace velmar::backend {

// Both descriptor sets of a copier's scheduler: the vertex program's matrix and the pixel
// program's source and sampler.
class TextureBinder {
public:
    // Sets up what stays the same between copies; the source texture and the real matrix are
    // filled in at each recording.
    explicit TextureBinder(IDeviceContext<0>& context);

    std::shared_ptr<IDescriptorSet> vertex;
    std::shared_ptr<IDescriptorSet> pixel;
};

namespace {

using utils::pixel::Layout;

constexpr std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

using Matrix = std::array<float, 16>;

gsl::span<const std::byte> identity_bytes() { return gsl::as_bytes(gsl::span<const float>(identity)); }

// Shrinks the full-target quad along one axis so the source keeps its aspect inside the target.
Matrix fit_matrix(const utils::ImgSize& source, const utils::ImgSize& target) {
    // The matrix scales about the centre, so the uncovered bars are equal on both sides. An empty
    // source or target keeps the identity and avoids a division by zero.
    Matrix m = identity;
    if (source.width == 0 || source.height == 0 || target.width == 0 || target.height == 0) return m;
    const double s = static_cast<double>(source.width) / static_cast<double>(source.height);
    const double t = static_cast<double>(target.width) / static_cast<double>(target.height);
    // A 1920 x 1080 source in a 1000 x 1000 target has s = 1.78 and t = 1, so y is scaled by
    // 0.5625 and the picture is about 563 rows high. A 500 x 1000 source has s = 0.5, so x is
    // scaled by 0.5 instead.
    if (s > t)
        m[5] = static_cast<float>(t / s);
    else
        m[0] = static_cast<float>(s / t);
    return m;
}

bool is_depth(const Texture& texture) {
    // The first view decides for the whole texture; at() throws std::out_of_range for a texture
    // without views.
    const Layout layout = texture.views.at(0).meta.format.layout;
    return layout == Layout::Depth || layout == Layout::DepthStencil;
}

const utils::ImgSize& size_of(const Texture& texture) { return texture.views.at(0).meta.size; }

std::shared_ptr<Texture> colour_texture(Device& device, const char* name, const utils::ImgSize& size) {
    const TextureDesc desc{false, utils::ImageMetaData(size, utils::pixel::RGBA8), texture::target_type::texture_2d,
                           texture::sample_bits::x1};
    return device.create_immediate_context()->create_texture(name, desc, false);
}

}  // namespace

TextureBinder::TextureBinder(IDeviceContext<0>& context)
    : vertex(context.create_descriptor_set()), pixel(context.create_descriptor_set()) {
    SamplerDesc desc;
    desc.mag_filter = 1;
    desc.min_filter = 1;
    desc.mipmap_mode = 0;
    desc.address_mode_u = desc.address_mode_v = desc.address_mode_w = 0;
    desc.min_lod = 0.0f;
    desc.max_lod = 0.25f;
    desc.lod_bias = 0.0f;
    desc.border_color = 3;
    // Slot 1 keeps this sampler for the binder's whole life; slot 0 is left for the source.
    pixel->set_sampler(1, context.create_sampler(desc));
    vertex->set_use_base_slot(false);
    vertex->set_stages({0});
    pixel->set_use_base_slot(false);
    pixel->set_stages({1});
    vertex->set_constant_data(0, identity_bytes());
}

namespace tex_utils {

// The colour and the depth scheduler differ in their pixel program and in what they bind as
// colour and depth targets.
class CopyPassScheduler {
public:
    explicit CopyPassScheduler(TextureCopyPass::Impl* owner) : CopyPassScheduler(owner, false) {}

    void schedule(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& target,
                  const std::optional<TextureCopyPass::Blend>& blend, const Matrix& matrix = identity);

    TextureCopyPass::Impl* owner;
    bool depth;
    // Null until a pass of this scheduler has been executed.
    std::shared_ptr<IRenderPass> last_pass;
    // Shared by all copies of this scheduler, so each recording must overwrite the source and
    // matrix left by the one before.
    std::shared_ptr<TextureBinder> binder;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<GraphicsPipeline> pipeline;
    // The size the pipeline was made for; only one is kept, so copies that alternate between two
    // sizes rebuild the pipeline each time.
    utils::ImgSize pipeline_size{};
    std::shared_ptr<Texture> colour_attachment;  // the depth copy's colour target

protected:
    CopyPassScheduler(TextureCopyPass::Impl* owner, bool depth);
};

// Differs from its base only in the flag it passes; schedule is not virtual and branches on that
// flag.
class DepthCopyPassScheduler final : public CopyPassScheduler {
public:
    explicit DepthCopyPassScheduler(TextureCopyPass::Impl* owner) : CopyPassScheduler(owner, true) {}
};

class TextureCopyPass::Impl {
public:
    explicit Impl(Device& device)
        : device(&device), passes(device.create_pass_system()), colour(this), depth(this) {}

    // The matrix reaches colour copies only, so a depth copy always covers the full target. The
    // flag changes after schedule returns: if that throws, wait still refers to the copy before.
    void run(const std::shared_ptr<Texture>& source, const std::optional<Blend>& blend, const Matrix& matrix = identity) {
        if (is_depth(*source)) {
            depth.schedule(source, target, blend);
            last_was_depth = true;
        } else {
            colour.schedule(source, target, blend, matrix);
            last_was_depth = false;
        }
    }

    // Members are initialised in this order, and the schedulers' constructors read the device
    // through their owner, so it must stay declared ahead of them.
    Device* device;
    std::shared_ptr<IRenderPassSystem> passes;
    CopyPassScheduler colour;
    DepthCopyPassScheduler depth;
    std::shared_ptr<Texture> target;
    bool last_was_depth = false;
};

CopyPassScheduler::CopyPassScheduler(TextureCopyPass::Impl* owner, bool depth) : owner(owner), depth(depth) {
    binder = std::make_shared<TextureBinder>(*owner->device->create_immediate_context());
    auto context = owner->device->create_immediate_context();
    shader = create_required_shader(
        *context, depth ? "Depth Def Shader" : "Def Shader",
        ShaderDesc{embedded_quad_vs4(), depth ? embedded_depth_copy_ps4() : embedded_quad_ps4(), {}},
        depth ? "Depth Def Shader Link Failed for 4_0" : "Def Shader Link Failed for 4_0");
    quad = context->create_mesh(Mesh::Triangles);
    const auto id = static_cast<std::uint32_t>(quad->id);
    // Corners run from top left clockwise, and the texture coordinates start at (0, 0) in the top
    // left with v growing downwards, so the picture stays upright. The two triangles share the
    // diagonal from corner 0 to corner 2.
    const std::vector<std::array<float, 3>> positions = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const std::vector<std::array<float, 3>> normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const std::vector<std::array<float, 2>> coords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<std::array<std::uint32_t, 3>> indices = {{0, 1, 2}, {2, 3, 0}};
    // The last two numbers are bytes per scalar and per element: 12 for three floats, 8 for the
    // two of a texture coordinate, and 12 again for a triangle's three indices.
    context->write_vertex_data(id, &positions, scalar_float, 4, 12, MeshAttribute::Vertices);
    context->write_vertex_data(id, &normals, scalar_float, 4, 12, MeshAttribute::Normals);
    context->write_vertex_data(id, &coords, scalar_float, 4, 8, MeshAttribute::TexCoords);
    context->write_index_data(id, &indices, 4, 12);
}

void CopyPassScheduler::schedule(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& target,
                             const std::optional<TextureCopyPass::Blend>& blend, const Matrix& matrix) {
    Device& device = *owner->device;
    const utils::ImgSize size = size_of(*target);
    // Colour and depth targets bound together must agree in size, so this companion is remade
    // whenever the depth target's size changes.
    if (depth && (!colour_attachment || size_of(*colour_attachment) != size))
        colour_attachment = colour_texture(device, "Associate Col Name", size);
    if (!pipeline || pipeline_size != size) {
        pipeline_size = size;
        pipeline = create_simple_pipeline(device, shader, size);
    }

    IPassBuilder::WriteFlags flags;
    // Blending needs what the target already holds, so only unblended copies clear it. The clear
    // also gives the transparent black bars around a picture that keeps its aspect.
    if (!(blend && blend->blend_enabled)) flags.clear_color = std::array<float, 4>{0, 0, 0, 0};
    flags.clear_depth = 1.0;
    flags.clear_stencil = 0;
    if (blend) {
        IPassBuilder::OutputState state;
        state.blend_enabled = blend->blend_enabled;
        // The casts carry the numbers over unchanged, so the values in Blend must be those of
        // BlendFactor.
        state.src_color = static_cast<BlendFactor>(blend->src_color);
        state.dst_color = static_cast<BlendFactor>(blend->dst_color);
        state.src_alpha = static_cast<BlendFactor>(blend->src_alpha);
        state.dst_alpha = static_cast<BlendFactor>(blend->dst_alpha);
        // Depth is cleared to 1.0 even when blending, so any smaller depth passes; a depth of
        // exactly 1.0 fails the test, but the clear has already left that value.
        state.depth_compare = CompareFunc::Less;
        state.depth_test = true;
        flags.output_state = state;
    }

    IRenderPass::Target targets;
    if (depth) {
        targets.colors = {colour_attachment};
        targets.depth = target;
    } else {
        targets.colors = {target};
    }

    // Captures copies rather than references or this: the shared pointers keep source, binder and
    // quad alive for as long as the pass holds the function, and the matrix may have been a
    // caller's temporary.
    auto record = [binder = binder, source, quad = quad, matrix](IDeviceContext<1>& context) {
        auto& deferred = dynamic_cast<DeferredContextImpl&>(context);
        const auto recording = deferred.deferred_context();
        // Both sets are attached to this recording before anything is set or bound, and detached
        // after the draw, because the next copy attaches the same sets to another context.
        binder->vertex->attach_context(&deferred, recording.get());
        binder->pixel->attach_context(&deferred, recording.get());
        binder->pixel->set_texture(0, source, source->id);
        binder->vertex->set_constant_data(0, gsl::as_bytes(gsl::span<const float>(matrix)));
        context.bind_descriptor_set(0, binder->pixel);
        context.bind_descriptor_set(1, binder->vertex);
        context.draw_mesh(static_cast<std::uint32_t>(quad->id));
        binder->vertex->detach_context();
        binder->pixel->detach_context();
    };

    auto pass = owner->passes->create_pass("Render Pass", record, pipeline, targets, flags);
    // Kept only once submitted: a pass that failed to execute would make every later wait throw.
    pass->execute();
    last_pass = std::move(pass);
}

TextureCopyPass::TextureCopyPass(Device& device) : impl_(std::make_unique<Impl>(device)) {}

// The implementation's members go in reverse: target, depth scheduler, colour scheduler, passes.
TextureCopyPass::~TextureCopyPass() = default;

void TextureCopyPass::copy_into(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& target,
                                const std::optional<Blend>& blend) {
    // Set before the draw, so target() returns this texture even if the copy throws.
    impl_->target = target;
    impl_->run(source, blend);
}

void TextureCopyPass::copy(const std::shared_ptr<Texture>& source, const utils::ImgSize& size, Fit fit) {
    if (is_depth(*source)) {
        // The copier's own target is a colour texture, which cannot take depth.
        const char* message = "Texture Copy of Depth Source needs copy_into with a Depth Target";
        backend_logger()->error("{}", message);
        throw excpt::InvalidConfigError(message);
    }
    auto& target = impl_->target;
    // A size change replaces the texture, so callers should fetch target() again after a copy; a
    // pointer they already hold keeps the old picture.
    if (!target || size_of(*target) != size) target = colour_texture(*impl_->device, "Texture Copy Target Texture", size);
    impl_->run(source, std::nullopt, fit == Fit::keep_aspect ? fit_matrix(size_of(*source), size) : identity);
}

std::shared_ptr<Texture> TextureCopyPass::target() const { return impl_->target; }

void TextureCopyPass::wait() {
    // Only the kind that ran last is waited for, not an earlier pass of the other kind.
    const auto& pass = impl_->last_was_depth ? impl_->depth.last_pass : impl_->colour.last_pass;
    if (pass) pass->wait();
}

std::unique_ptr<TextureCopyPass> create_texture_copy_pass(Device& device) {
    return std::make_unique<TextureCopyPass>(device);
}

void destroy_texture_copy_pass(std::unique_ptr<TextureCopyPass>& pass) { pass.reset(); }

}  // namespace tex_utils
}  // namespace velmar::backend
