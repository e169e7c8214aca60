#pragma once
// The device context interface in its two kinds: 0 works at once on the immediate context,
// 1 records into a deferred context: texture reads, copies and uploads, mesh streams,
// descriptor-set binding, scissor and mesh draws; resource creation (immediate) and the
// recording cycle (deferred) through the internal bases.
#include "backend/core/mesh.hpp"
#include "backend/core/sampler_desc.hpp"
#include "backend/core/texture_types.hpp"
#include "utils/images/image.hpp"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace velmar::backend {

struct Sampler;
struct Shader;
struct ShaderDesc;
struct GraphicsPipeline;
struct GraphicsPipelineDesc;
class IDescriptorSet;

// The top-left pixel of a rectangle and its first array slice.
struct SubImageOffset {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
};

// Six contiguous face images in array-slice order; only the pointer to the first travels.
struct CubeFaces {
    const utils::Image* faces = nullptr;
};

// One scissor rectangle in render-target pixels.
struct ScissorRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

using ImageList = std::vector<std::unique_ptr<utils::Image>>;

// What create_texture takes.
using TextureCreateInfo = TextureDesc;

namespace internal {

// Resource creation on the device; implemented by the immediate context only.
class ImmediateCtx {
public:
    virtual ~ImmediateCtx() = default;
    virtual std::shared_ptr<Sampler> create_sampler(const SamplerDesc& desc) = 0;
    virtual void update_sampler(std::uint32_t sampler_id, const SamplerDesc& desc) = 0;
    // 32-bit indices of the index stream (whole elements only); 0 without an index buffer.
    virtual std::uint32_t index_count(const std::uint32_t& mesh) = 0;
    // Elements (primitives) of the index stream; 0 without an index buffer.
    virtual std::uint32_t primitive_count(const std::uint32_t& mesh) = 0;
    virtual std::shared_ptr<Mesh> create_mesh(const Mesh::DrawMode& mode) = 0;
    // Depth (kind 6) and depth-stencil (kind 8) formats always give a depth-stencil texture.
    virtual std::shared_ptr<Texture> create_texture(const std::string& name, const TextureDesc& info,
                                                    bool render_target_only) = 0;
    virtual std::shared_ptr<Shader> create_shader(const std::string& name, const ShaderDesc& desc) = 0;
    virtual std::shared_ptr<GraphicsPipeline> create_pipeline(const GraphicsPipelineDesc& desc) = 0;
    // A new DescriptorImpl over the device.
    virtual std::shared_ptr<IDescriptorSet> create_descriptor_set() = 0;
};

// The recording cycle; implemented by the deferred context only.
class DeferredCtx {
public:
    virtual ~DeferredCtx() = default;
    virtual int state() = 0;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual std::future<void> submit() = 0;
    virtual void submit_then(const std::function<void()>& done) = 0;
};

}  // namespace internal

// The immediate kind returns values; the deferred kind futures of them.
template <int Kind, class T>
using ContextResult = std::conditional_t<Kind == 0, T, std::future<T>>;

template <int Kind>
using ContextBase = std::conditional_t<Kind == 0, internal::ImmediateCtx, internal::DeferredCtx>;

template <int Kind>
class IDeviceContext : public virtual ContextBase<Kind> {
public:
    // The view's level of every array slice.
    virtual ContextResult<Kind, ImageList> read_image_view(const ImageView& view) = 0;
    // The rectangle of slices offset.z … offset.z + depth − 1 of the view's level (2D only).
    virtual ContextResult<Kind, ImageList> read_sub_image_view(const ImageView& view, const SubImageOffset& offset,
                                                               const std::uint32_t& width,
                                                               const std::uint32_t& height,
                                                               const std::uint32_t& depth) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) = 0;
    // The source level into the target level at the origin.
    virtual ContextResult<Kind, bool> copy_image_view(const ImageView& source, const ImageView& target) = 0;
    virtual void reserved_7() = 0;
    virtual void reserved_8() = 0;
    virtual void reserved_9() = 0;
    // Immediate: ignored. Deferred: excpt::InvalidFlowError "Uniforms not handled in Dx11".
    virtual void set_uniform(const std::string& key, std::any value, std::int32_t a, std::int32_t b, bool c) = 0;
    virtual void reserved_11() = 0;
    // Obsolete: descriptor sets bind textures and samplers.
    virtual void active_texture() = 0;
    virtual void bind_sampler() = 0;
    // Deferred: locks the set to this context until its submission, sets the base slot, binds.
    virtual void bind_descriptor_set(int base_slot, const std::shared_ptr<IDescriptorSet>& set) = 0;
    // Deferred only (the immediate kind logs a refusal).
    virtual void draw_mesh_range(const std::uint32_t& mesh, std::uint32_t first_index, std::uint32_t index_count) = 0;
    virtual void draw_mesh(const std::uint32_t& mesh) = 0;
    virtual void set_scissor(const ScissorRect& rect) = 0;
    virtual void run_custom_task() = 0;
    // Mesh streams: the std::any holds a pointer to the caller's vector for the immediate kind,
    // the vector itself for the deferred kind.
    virtual void write_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                                   std::size_t component_size, std::size_t element_size, const int& attribute) = 0;
    virtual void write_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                                  std::size_t element_size) = 0;
    virtual void read_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                                  std::size_t component_size, std::size_t element_size, const int& attribute) = 0;
    virtual void read_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                                 std::size_t element_size) = 0;
};

}  // namespace velmar::backend
