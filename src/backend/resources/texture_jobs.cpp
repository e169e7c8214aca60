/*
 * Carries texture uploads and read-backs across a deferred recording. An upload's prepare checks
 * the images and settles the texture's size before run records the writes; a read's prepare makes
 * a stage, run records the copies into it, and read_back maps it afterwards. Stages are parked in
 * the resource tank, and the index kept in staged_ leads the later steps back to them, so prepare
 * has to come before run.
 */
#include "backend/resources/texture_jobs.hpp"

#include "backend/core/dev_group.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/resources/texture_manager.hpp"
#include "backend/resources/texture_transfers.hpp"

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace tex_utils {

void update_texture_job(TextureManager& textures, std::uint32_t id, const utils::Image& image) {
    // Only width and height are compared; a different format alone does not re-create the texture.
    // The task is called on the spot, not queued.
    const auto d = desc_of(textures.resource(id).get());
    const auto& size = image.meta.size;
    if (d.Width != size.width || d.Height != size.height) reallocation_task(textures, id, image.meta)();
}

std::vector<utils::Image> read_texture_job(const ComPtr<ID3D11Texture2D>& stage, ID3D11Device* device,
                                           std::uint32_t level) {
    StageReader reader(stage, device);
    const UINT slices = desc_of(stage.get()).ArraySize;
    std::vector<utils::Image> images;
    images.reserve(slices);
    for (UINT s = 0; s < slices; ++s) images.push_back(reader.read_level_slice(level, s));
    return images;
}

}  // namespace tex_utils

AsyncTextureUpdater::AsyncTextureUpdater(ReallocationQueue* reallocations, ResourceTank* tank, DevGroup& group,
                                         TextureManager& textures, std::uint32_t id, const utils::Image* images,
                                         texture::target_type target)
    : reallocations_(reallocations),
      tank_(tank),
      group_(group),
      textures_(textures),
      id_(id),
      images_(images),
      faces_(target == texture::target_type::cube_map ? 6 : 1),
      target_(target) {}

void AsyncTextureUpdater::prepare() {
    // Checked before the size is adjusted, so images refused with an exception leave the texture
    // as it was. The first image alone decides the new size.
    tex_utils::check_upload_images(textures_.resource(id_).get(), images_, faces_);
    tex_utils::update_texture_job(textures_, id_, images_[0]);
    // Read only now, because the step above may have replaced the resource.
    const auto d = desc_of(textures_.resource(id_).get());
    // A 2D upload needs no stage: run reads images_ directly, so the caller's image must stay
    // alive until then.
    if (target_ == texture::target_type::cube_map) {
        StageWriter writer{group_.device.get(), images_, 6, target_, to_sample_bits(d.SampleDesc.Count)};
        ComPtr<ID3D11Texture2D> stage;
        {
            // The stage is filled through the immediate context.
            std::lock_guard lock(group_.mutex);
            stage = writer.create(d.MipLevels > 1);
        }
        staged_ = tank_->add_texture(std::move(stage));
    }
}

void AsyncTextureUpdater::run(ID3D11DeviceContext* deferred) {
    // Looked up at recording time, so it finds the storage that prepare may have created.
    auto resource = textures_.resource(id_);
    if (target_ == texture::target_type::cube_map) {
        tex_utils::copy_texture(deferred, resource.get(), tank_->texture_at(staged_).get());
        return;
    }
    const auto d = desc_of(resource.get());
    const utils::Image& image = images_[0];
    for (UINT level = 0; level < d.MipLevels; ++level) {
        const utils::Image* source = &image;
        if (level > 0) {
            // Each level is made from the full image, not from the level before. The pointer is
            // taken before ownership moves to the tank, which leaves mip empty.
            auto mip = std::make_unique<utils::Image>(make_mip_image(image, level));
            source = mip.get();
            tank_->add_image(std::move(mip));
        }
        // Boxes never reach past the texture's level, whatever the image holds.
        const auto level_size = mip_size({d.Width, d.Height}, level);
        const D3D11_BOX box{0, 0, 0, static_cast<UINT>(std::min<std::uint64_t>(level_size.width, source->meta.size.width)),
                            static_cast<UINT>(std::min<std::uint64_t>(level_size.height, source->meta.size.height)), 1};
        // The pitch is the image's own row step, so rows are found correctly even where the box is
        // narrower than the image. The depth pitch has no meaning for a 2D texture.
        deferred->UpdateSubresource(resource.get(), level, &box, source->data.data(),
                                    static_cast<UINT>(source->meta.row_step), 1);
    }
}

AsyncTextureRead::AsyncTextureRead(ReallocationQueue* reallocations, ResourceTank* tank, DevGroup& group,
                                   TextureManager& textures, std::uint32_t id, std::uint32_t level)
    : reallocations_(reallocations), tank_(tank), group_(group), textures_(textures), id_(id), level_(level) {}

void AsyncTextureRead::prepare() {
    auto resource = textures_.resource(id_);
    // The stage follows the texture's description at this moment; run uses one subresource index
    // for both sides, so their mip and slice layouts have to agree.
    staged_ = tank_->add_texture(create_read_stage_texture_2d(group_.device.get(), stage_desc(resource.get())));
}

void AsyncTextureRead::run(ID3D11DeviceContext* deferred) {
    auto record = textures_.record(id_);
    // The views hold one entry per mip level, so their count is the limit for level_. The null
    // test comes first because the record may have expired.
    if (!record || level_ >= record->views.size()) throw std::out_of_range("invalid vector subscript");
    auto resource = textures_.resource(id_);
    auto* stage = tank_->texture_at(staged_).get();
    const auto d = desc_of(resource.get());
    for (UINT s = 0; s < d.ArraySize; ++s) {
        // For level 1 of a cube map with 3 mips this gives 1, 4, 7, 10, 13 and 16. Other levels of
        // the stage stay unfilled, so read_back asks for the same level_.
        const UINT subresource = level_ + s * d.MipLevels;
        deferred->CopySubresourceRegion(stage, subresource, 0, 0, 0, resource.get(), subresource, nullptr);
    }
}

// The tank must still hold the stage under staged_ when this is called.
std::vector<utils::Image> AsyncTextureRead::read_back() {
    std::lock_guard lock(group_.mutex);
    return tex_utils::read_texture_job(tank_->texture_at(staged_), group_.device.get(), level_);
}

}  // namespace velmar::backend
