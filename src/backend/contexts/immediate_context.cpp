/*
 * Carries out texture transfers at once on the device's shared immediate context, looking up the
 * resource first and then holding the group's mutex for the Direct3D work. Mesh stream access is
 * passed on to free functions along with the mesh manager and the device group, and the create
 * calls go to the device's managers. Drawing, scissor and custom tasks only log an error here,
 * while uniforms and descriptor sets are accepted without effect. Results come back directly
 * instead of through futures.
 */
#include "backend/contexts/immediate_context.hpp"

#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/resources/mesh_stream_io.hpp"
#include "backend/resources/texture_transfers.hpp"

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

ImageList to_list(std::vector<utils::Image>&& images) {
    ImageList list;
    list.reserve(images.size());
    // The images are moved into their heap objects, so the pixel storage is not duplicated; an
    // empty vector gives an empty list.
    for (auto& image : images) list.push_back(std::make_unique<utils::Image>(std::move(image)));
    return list;
}

// Compares width and height of the top level only; format and mip count play no part in the
// decision to reallocate.
bool same_size(ID3D11Texture2D* texture, const utils::Image& image) {
    D3D11_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    return d.Width == image.meta.size.width && d.Height == image.meta.size.height;
}

}  // namespace

ImageList ImmediateContextImpl::read_image_view(const ImageView& view) {
    // The lookup comes before the lock, so an unknown id fails without touching the mutex. The
    // held pointer keeps the texture alive during the read even if its record is given another
    // one.
    auto resource = device_->textures.resource(texture_of(view)->id);
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    return to_list(tex_utils::read_texture(resource.get(), group.device.get(), group.immediate.get(), view.level));
}

ImageList ImmediateContextImpl::read_sub_image_view(const ImageView& view, const SubImageOffset& offset,
                                                    const std::uint32_t& width, const std::uint32_t& height,
                                                    const std::uint32_t& depth) {
    // Other targets yield an empty list and a warning, not an exception, so callers must check for
    // emptiness.
    if (texture_of(view)->target != texture::target_type::texture_2d) {
        device_logger()->warn("Read Sub Texture not implmented for types other than texture 2D");
        return {};
    }
    // The rectangle must lie inside the level: refused before anything is read.
    const auto& level_size = view.meta.size;
    // The sums are made in 64 bits so that they cannot wrap: x 4294967290 plus width 10 stays
    // 4294967300 and is refused, where 32 bits would give 4. Touching the edge is allowed: 192
    // plus 64 fits a level 256 wide.
    if (std::uint64_t(offset.x) + width > level_size.width || std::uint64_t(offset.y) + height > level_size.height)
        throw std::out_of_range("Sub Image Outside Source");
    auto resource = device_->textures.resource(texture_of(view)->id);
    auto& group = device_->group;
    std::vector<utils::Image> slices;
    {
        // The inner scope ends the lock before the slices are turned into a list, which needs no
        // device access.
        std::lock_guard lock(group.mutex);
        slices = device_->sub_images.read(group.device.get(), group.immediate.get(), resource.get(), view.level,
                                          offset.x, offset.y, offset.z, width, height, depth);
    }
    return to_list(std::move(slices));
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) {
    auto& textures = device_->textures;
    auto resource = textures.resource(texture->id);
    // Checked before the size comparison, so a refused upload leaves the old texture in place.
    tex_utils::check_upload_images(resource.get(), &image, 1);
    if (!same_size(resource.get(), image)) {
        // The task is built and called in one expression, since there is no queue here to defer it
        // to. It gives the texture's record a new resource, so the pointer must be fetched again;
        // the old one would send the upload into the replaced texture.
        tex_utils::reallocation_task(textures, texture->id, image.meta)();
        resource = textures.resource(texture->id);
    }
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    tex_utils::copy_image_to_texture(image, group.device.get(), group.immediate.get(), resource.get());
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) {
    auto& textures = device_->textures;
    auto resource = textures.resource(texture->id);
    tex_utils::check_upload_images(resource.get(), faces.faces, 6);
    // Face 0 decides the size for the whole cube, as its meta is also what the reallocation uses.
    if (!same_size(resource.get(), faces.faces[0])) {
        tex_utils::reallocation_task(textures, texture->id, faces.faces[0].meta)();
        resource = textures.resource(texture->id);
    }
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    tex_utils::copy_faces_to_texture(faces.faces, group.device.get(), group.immediate.get(), resource.get());
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) {
    update_texture(texture, static_cast<const CubeFaces&>(faces));
}

void ImmediateContextImpl::update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) {
    update_texture(texture, static_cast<const utils::Image&>(image));
}

bool ImmediateContextImpl::copy_image_view(const ImageView& source, const ImageView& target) {
    auto& textures = device_->textures;
    const auto source_texture = texture_of(source);
    auto src = textures.resource(source_texture->id);
    auto dst = textures.resource(texture_of(target)->id);
    // A source without views is refused before the lock is taken and before anything is copied.
    if (source_texture->views.empty()) throw std::out_of_range("invalid vector subscript");
    auto& group = device_->group;
    std::lock_guard lock(group.mutex);
    tex_utils::copy_texture_region(group.immediate.get(), dst.get(), target.level, 0, 0, 0, src.get(), source.level,
                                   nullptr);
    // There is no false result: failures leave as exceptions.
    return true;
}

void ImmediateContextImpl::set_uniform(const std::string&, std::any value, std::int32_t, std::int32_t, bool) {
    // Dropped silently, unlike on the deferred context, where the same call throws.
    value.reset();
}

void ImmediateContextImpl::bind_descriptor_set(int, const std::shared_ptr<IDescriptorSet>&) {}

void ImmediateContextImpl::draw_mesh_range(const std::uint32_t& mesh, std::uint32_t, std::uint32_t) {
    // The index range is ignored, as draw_mesh only logs.
    draw_mesh(mesh);
}

void ImmediateContextImpl::draw_mesh(const std::uint32_t&) {
    device_logger()->error("Immediate Context Mesh Draw not Implemented");
}

void ImmediateContextImpl::set_scissor(const ScissorRect&) {
    device_logger()->error("Immediate Context Set Scissor not implemented");
}

void ImmediateContextImpl::run_custom_task() { device_logger()->error("GL Custom Task not Implemented"); }

void ImmediateContextImpl::write_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                                             std::size_t component_size, std::size_t element_size,
                                             const int& attribute) {
    // The backend:: prefix picks the free function; without it the name would resolve to this
    // member. The same holds for the three calls below.
    backend::write_vertex_data(device_->meshes, device_->group, mesh, std::move(data), component_type, component_size,
                               element_size, attribute);
}

void ImmediateContextImpl::write_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                                            std::size_t element_size) {
    backend::write_index_data(device_->meshes, device_->group, mesh, std::move(data), component_size, element_size);
}

void ImmediateContextImpl::read_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                                            std::size_t component_size, std::size_t element_size,
                                            const int& attribute) {
    // The any arrives by value, so the caller sees the data read only through memory that the
    // any's content points to.
    backend::read_vertex_data(device_->meshes, device_->group, mesh, std::move(data), component_type, component_size,
                              element_size, attribute);
}

void ImmediateContextImpl::read_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                                           std::size_t element_size) {
    backend::read_index_data(device_->meshes, device_->group, mesh, std::move(data), component_size, element_size);
}

std::shared_ptr<Sampler> ImmediateContextImpl::create_sampler(const SamplerDesc& desc) {
    return device_->samplers.create_sampler(desc);
}

void ImmediateContextImpl::update_sampler(std::uint32_t sampler_id, const SamplerDesc& desc) {
    device_->samplers.update_sampler(static_cast<std::int32_t>(sampler_id), desc);
}

namespace {

// Byte width W and element size S of the mesh's index stream; {0, 0} without an index buffer.
std::pair<std::uint32_t, std::uint32_t> index_extent(MeshManager& meshes, std::uint32_t mesh) {
    // Declared before the lock guard, so it is destroyed after it and the mutex is released while
    // the record is still held.
    const auto held_data = meshes.mesh_data(static_cast<std::int32_t>(mesh));
    MeshData& data = *held_data;
    std::lock_guard lock(data.lock);
    // A zero stride is reported like a missing buffer, which lets the callers use stride == 0 as
    // their one test before dividing.
    if (!data.index.buffer || data.index.stride == 0) return {0, 0};
    D3D11_BUFFER_DESC d{};
    data.index.buffer->GetDesc(&d);
    return {d.ByteWidth, data.index.stride};
}

}  // namespace

std::uint32_t ImmediateContextImpl::index_count(const std::uint32_t& mesh) {
    const auto [width, stride] = index_extent(device_->meshes, mesh);
    if (stride == 0) return 0;
    // Bytes that do not fill an element are cut off before dividing by the 4 bytes of an index:
    // width 100 with stride 12 gives 8 * 12 = 96 bytes, so 24 indices.
    return (width / stride * stride) / 4;
}

std::uint32_t ImmediateContextImpl::primitive_count(const std::uint32_t& mesh) {
    const auto [width, stride] = index_extent(device_->meshes, mesh);
    if (stride == 0) return 0;
    // An element of the index stream is one primitive: width 100 with stride 12 gives 8, matching
    // the 24 indices above.
    return width / stride;
}

std::shared_ptr<Mesh> ImmediateContextImpl::create_mesh(const Mesh::DrawMode& mode) {
    return device_->meshes.create_mesh(mode);
}

std::shared_ptr<Shader> ImmediateContextImpl::create_shader(const std::string& name, const ShaderDesc& desc) {
    return device_->shaders.create_shader(name, desc);
}

std::shared_ptr<GraphicsPipeline> ImmediateContextImpl::create_pipeline(const GraphicsPipelineDesc& desc) {
    return device_->pipelines.create_pipeline(desc);
}

std::shared_ptr<IDescriptorSet> ImmediateContextImpl::create_descriptor_set() {
    // Each call makes a separate set tied to this device; no manager keeps it, so it lives as long
    // as the returned pointer is shared.
    return std::make_shared<DescriptorImpl>(*device_);
}

std::shared_ptr<Texture> ImmediateContextImpl::create_texture(const std::string& name, const TextureDesc& info,
                                                              bool render_target_only) {
    auto& textures = device_->textures;
    const auto layout = info.meta.format.layout;
    // The layout is tested first, so for depth formats render_target_only has no influence.
    if (layout == utils::pixel::Layout::Depth || layout == utils::pixel::Layout::DepthStencil) {
        return textures.create_depth_texture(name, info);
    }
    return render_target_only ? textures.create_render_target(name, info) : textures.create_render_texture(name, info);
}

}  // namespace velmar::backend
