// The commands of the deferred context: uploads, mesh stream updates, descriptor-set
// binds, scissor and mesh draws, all recorded on the recording's Direct3D deferred context.
#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/contexts/deferred_context.hpp"
#include "backend/resources/deferred_mesh_update.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/core/result_check.hpp"
#include "backend/resources/texture_jobs.hpp"
#include "backend/resources/texture_manager.hpp"
#include "backend/resources/texture_transfers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

[[noreturn]] void fail(const std::string& message) {
    log_backend_error(message);
    throw excpt::InvalidConfigError(message);
}

// An upload whose image size differs from the texture's: the new texture is made now, the upload
// is recorded into it, and only the swap into the texture's record waits for the submission
// (before the command list executes), so neither the upload nor the old contents are lost for
// work already recorded elsewhere.
void record_resized_upload(DeferredJobs& rec, std::uint32_t id, const utils::Image* images, std::uint32_t faces) {
    auto& textures = rec.device.textures;
    auto old = textures.resource(id);
    // The copied description keeps the old texture's format, array size and sample count; only the
    // extent and the mip count change below.
    auto d = desc_of(old.get());
    const auto size = images[0].meta.size;
    d.Width = static_cast<UINT>(size.width);
    d.Height = static_cast<UINT>(size.height);
    // A texture with one level stays at one level; a mipmapped one gets the level count for the
    // new size.
    d.MipLevels = d.MipLevels > 1 ? mip_level_count(size) : 1;
    ComPtr<ID3D11Texture2D> fresh;
    check_hr(rec.device.group.device->CreateTexture2D(&d, nullptr, fresh.put()));

    // 78: placeholder
    ID3D11DeviceContext* ctx = rec.context.get();
    if (faces == 6) {
        StageWriter writer{rec.device.group.device.get(), images, 6, texture::target_type::cube_map,
                           to_sample_bits(d.SampleDesc.Count)};
        ComPtr<ID3D11Texture2D> stage;
        {
            // The stage is filled through the immediate context.
            std::lock_guard lock(rec.device.group.mutex);
            // The mutex is held for the creation of the stage alone; the copy below is only
            // recorded, on this recording's own deferred context.
            stage = writer.create(d.MipLevels > 1);
        }
        tex_utils::copy_texture(ctx, fresh.get(), stage.get());
        rec.tank.add_texture(std::move(stage));
    } else {
        const utils::Image& image = images[0];
        for (UINT level = 0; level < d.MipLevels; ++level) {
            const utils::Image* source = &image;
            if (level > 0) {
                // Each mip is made from the full image, not from the level above it. The tank owns
                // it from here on; moving the unique_ptr leaves the image at its address, so
                // source stays valid for the upload below.
                auto mip = std::make_unique<utils::Image>(make_mip_image(image, level));
                source = mip.get();
                rec.tank.add_image(std::move(mip));
            }
            const auto level_size = mip_size({d.Width, d.Height}, level);
            // The box takes the smaller extent per axis, so the upload writes no texel outside the
            // level and reads none outside the source: a level 5 wide with a source 4 wide gives a
            // right edge of 4.
            const D3D11_BOX box{0, 0, 0,
                                static_cast<UINT>(std::min<std::uint64_t>(level_size.width, source->meta.size.width)),
                                static_cast<UINT>(std::min<std::uint64_t>(level_size.height, source->meta.size.height)),
                                1};
            // The level can serve as the subresource index because this branch is reached only for
            // textures with one array slice. The last argument, the depth pitch, has no meaning
            // for a 2D texture.
            ctx->UpdateSubresource(fresh.get(), level, &box, source->data.data(),
                                   static_cast<UINT>(source->meta.row_step), 1);
        }
    }
    rec.tank.add_texture(ComPtr<ID3D11Texture2D>(fresh));
    // Runs on the submitting thread through the before queue. Until then a lookup of id still
    // yields the old texture. If the texture was removed between recording and submission, the
    // swap is skipped.
    rec.before.emplace_back([&textures, id, fresh] {
        if (textures.contains(id)) textures.replace_resource(id, fresh);
    });
}

// Common path of the update_texture overloads: it checks the texture's shape against the number of
// images, then updates in place or, on a different size, records into a new texture.
void record_upload(DeferredJobs& rec, const std::shared_ptr<Texture>& texture, const utils::Image* images,
                   std::uint32_t faces) {
    if (!texture) fail("Texture Empty");
    auto resource = rec.device.textures.resource(texture->id);
    const auto d = desc_of(resource.get());
    // ArraySize tells the shapes apart: a cube map has 6 slices, so a single image for it fails
    // here, and six faces for a texture with 1 slice fail on the next line.
    if (faces == 1 && d.ArraySize != 1) fail(fmt::format("Texture {} not Single 2D Texture", texture->id));
    if (faces == 6 && d.ArraySize != 6) fail(fmt::format("Texture {} not CubeMap 2D Texture", texture->id));
    const auto& size = images[0].meta.size;
    // Only the first image is compared, so for a cube map it stands for all six faces. A 256 x 256
    // image for a 512 x 512 texture takes the resize path and returns before the updater.
    if (d.Width != size.width || d.Height != size.height) {
        record_resized_upload(rec, texture->id, images, faces);
        return;
    }
    // The updater is a local and is gone before submission, so it is given the before queue and
    // the tank for what has to last longer. As in read_image_view, prepare comes before run.
    AsyncTextureUpdater updater(&rec.before, &rec.tank, rec.device.group, rec.device.textures, texture->id, images,
                                faces == 6 ? texture::target_type::cube_map : texture::target_type::texture_2d);
    updater.prepare();
    updater.run(rec.context.get());
}

}  // namespace

std::future<ImageList> DeferredContextImpl::read_sub_image_view(const ImageView&, const SubImageOffset&,
                                                                const std::uint32_t&, const std::uint32_t&,
                                                                const std::uint32_t&) {
    throw std::runtime_error("Not Yet implemented");
}

void DeferredContextImpl::update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) {
    auto& rec = recording();
    // A null texture is let through here so that record_upload reports it; with both missing, the
    // error is "Texture Empty".
    if (texture && faces.faces == nullptr) fail("Cube Faces Empty");
    record_upload(rec, texture, faces.faces, 6);
}

void DeferredContextImpl::update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) {
    record_upload(recording(), texture, &image, 1);
}

void DeferredContextImpl::update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) {
    update_texture(texture, static_cast<const CubeFaces&>(faces));
}

void DeferredContextImpl::update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) {
    update_texture(texture, static_cast<const utils::Image&>(image));
}

void DeferredContextImpl::set_uniform(const std::string&, std::any value, std::int32_t, std::int32_t, bool) {
    value.reset();
    log_backend_error("Uniforms not handled in Dx11");
    throw excpt::InvalidFlowError("Uniforms not handled in Dx11");
}

void DeferredContextImpl::active_texture() {
    device_logger()->error("Active Texture Deferred Context Obselete, Use DescriptorSets");
}

void DeferredContextImpl::bind_sampler() {
    device_logger()->error("Bind Sampler Deferred Context Obselete, Use DescriptorSets");
}

void DeferredContextImpl::bind_descriptor_set(int base_slot, const std::shared_ptr<IDescriptorSet>& set) {
    auto& rec = recording();
    // A null set and a set of another type both come out of the cast as null, so one check covers
    // them.
    auto* impl = dynamic_cast<DescriptorImpl*>(set.get());
    if (impl == nullptr) fail("Descriptor Set Empty or not a Dx11 Descriptor Set");
    // The set is listed only after lock has succeeded, so unlock_sets does not touch one that
    // failed to lock, and before bind, so a throwing bind still gets it unlocked. Binding a set
    // twice keeps one entry. The list holds plain pointers, so the set must outlive the release.
    impl->lock(rec.context.get());
    rec.locked_sets.insert(impl);
    impl->set_base_slot(base_slot);
    impl->bind(rec.context.get());
}

void DeferredContextImpl::draw_mesh_range(const std::uint32_t& mesh, std::uint32_t first_index,
                                          std::uint32_t index_count) {
    auto& rec = recording();
    // The mesh's record refers to it weakly. If the mesh is gone, the draw is dropped without an
    // error; otherwise strong keeps it alive during the call.
    auto strong = device_->meshes.mesh_data(static_cast<std::int32_t>(mesh))->mesh.lock();
    if (!strong) return;
    rec.bind_state.bind_mesh_range(strong, first_index, index_count);
}

void DeferredContextImpl::draw_mesh(const std::uint32_t& mesh) {
    auto& rec = recording();
    auto strong = device_->meshes.mesh_data(static_cast<std::int32_t>(mesh))->mesh.lock();
    if (!strong) return;
    rec.bind_state.bind_mesh(strong);
}

void DeferredContextImpl::set_scissor(const ScissorRect& rect) {
    auto& rec = recording();
    // Direct3D wants edges, not extents: x 10 with width 100 gives left 10 and right 110.
    const D3D11_RECT r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    rec.context->RSSetScissorRects(1, &r);
}

void DeferredContextImpl::write_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                                            std::size_t component_size, std::size_t element_size,
                                            const int& attribute) {
    auto& rec = recording();
    // The backend:: prefix is needed: without it the lookup stops at the member of the same name,
    // which itself calls write_vertex_data.
    backend::update_mesh_stream(device_->meshes, rec.tank, rec.context.get(), mesh, std::move(data),
                                component_type, component_size, element_size, attribute);
}

void DeferredContextImpl::write_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                                           std::size_t element_size) {
    auto& rec = recording();
    backend::update_mesh_index(device_->meshes, rec.tank, rec.context.get(), mesh, std::move(data),
                               component_size, element_size);
}

void DeferredContextImpl::update_mesh_stream(std::uint32_t mesh, std::any&& data, std::int32_t kind,
                                             std::uint64_t scalar_size, std::uint64_t element_size,
                                             std::int32_t attribute) {
    write_vertex_data(mesh, std::move(data), kind, scalar_size, element_size, attribute);
}

void DeferredContextImpl::update_mesh_index(std::uint32_t mesh, std::any&& data, std::uint64_t scalar_size,
                                            std::uint64_t element_size) {
    write_index_data(mesh, std::move(data), scalar_size, element_size);
}

void DeferredContextImpl::read_vertex_data(const std::uint32_t&, std::any data, const int&, std::size_t, std::size_t,
                                           const int&) {
    // The argument is a by-value copy, so the reset drops only this call's holder before the
    // throw.
    data.reset();
    throw std::runtime_error("Not Implemented Yet");
}

void DeferredContextImpl::read_index_data(const std::uint32_t&, std::any data, std::size_t, std::size_t) {
    data.reset();
    throw std::runtime_error("Not Implemented Yet");
}

}  // namespace velmar::backend
