/*
 * Moves pixels between CPU images and D3D11 textures by way of staging textures, which the CPU can
 * map. A read copies the whole texture into a read stage, then StageReader maps one subresource at
 * a time and copies its rows into images. An upload runs the other way: StageWriter fills a write
 * stage with each face and its point-sampled mip levels, and copy_texture moves the stage into the
 * target in one go. Both directions number subresources as level + slice * levels. Mapping uses
 * the device's immediate context, while the reallocation task needs only the device and runs when
 * its caller invokes it.
 */
#include "backend/resources/texture_transfers.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/dxgi_format.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/core/result_check.hpp"
#include "backend/resources/texture_manager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// GetImmediateContext hands out a counted reference; holding it in a ComPtr gives it back when the
// caller's scope ends.
ComPtr<ID3D11DeviceContext> immediate_of(ID3D11Device* device) {
    ComPtr<ID3D11DeviceContext> context;
    device->GetImmediateContext(context.put());
    return context;
}

// The two steps may differ because a mapped texture can pad its rows. With 400-byte image rows and
// a pitch of 512, row 2 starts at byte 800 on one side and 1024 on the other, and the padding is
// left alone.
void copy_rows(std::uint8_t* dst, std::uint64_t dst_step, const std::uint8_t* src, std::uint64_t src_step,
               std::uint64_t row_bytes, std::uint64_t rows) {
    // With equal steps both sides share one layout, so a single block copy covers the rows,
    // padding included.
    if (dst_step == src_step) {
        std::memcpy(dst, src, dst_step * rows);
        return;
    }
    for (std::uint64_t r = 0; r < rows; ++r) std::memcpy(dst + r * dst_step, src + r * src_step, row_bytes);
}

[[noreturn]] void refuse_upload(const std::string& message) {
    // The message is passed as an argument, not as the format string, so braces in it are not
    // parsed.
    backend_logger()->error("{}", message);
    throw excpt::InvalidConfigError(message);
}

}  // namespace

// The mip count shrinks to a yes or no here, so the stage's creation decides how many levels it
// gets; copy_texture later throws if that count differs from the texture's.
TextureDesc stage_desc(ID3D11Texture2D* texture) {
    const auto d = desc_of(texture);
    TextureDesc t;
    t.mip_maps = d.MipLevels > 1;
    t.meta = utils::ImageMetaData({d.Width, d.Height}, from_dxgi_format(d.Format));
    t.target = d.ArraySize == 6 ? texture::target_type::cube_map : texture::target_type::texture_2d;
    t.samples = to_sample_bits(d.SampleDesc.Count);
    return t;
}

utils::Image copy_sub_image(const utils::Image& image, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height) {
    const auto& size = image.meta.size;
    // The sums are made in 64 bits because they could wrap in 32: x = 4294967295 with width 2
    // would come out as 1 and pass.
    if (std::uint64_t(x) + width > size.width || std::uint64_t(y) + height > size.height) {
        throw std::out_of_range("Sub Image Outside Source");
    }
    image.check_buffer();
    utils::Image out({width, height}, image.meta.format);
    const std::uint64_t group = image.meta.format.bytes_per_group;
    for (std::uint32_t r = 0; r < height; ++r) {
        // The source offset skips y + r rows and x pixel groups: for x = 2, y = 1 and 4-byte
        // groups, the first copy starts at row_step + 8. The length is the output's row step, so
        // only the rectangle's part of each row is taken.
        std::memcpy(out.data.data() + r * out.meta.row_step,
                    image.data.data() + (y + r) * image.meta.row_step + x * group, out.meta.row_step);
    }
    return out;
}

// Takes the top-left pixel of each 2^level square block, without averaging. A 5 x 3 source at
// level 1 gives 2 x 1, whose pixel (1, 0) comes from source pixel (2, 0). As mip_size rounds down,
// i * f and j * f stay inside the source.
bool fill_img_mip_map(const utils::Image& source, utils::Image& target, std::uint32_t level) {
    const auto expected = mip_size(source.meta.size, level);
    if (target.meta.size != expected) {
        device_logger()->error("MipMap Image Dimensions Doesn't Match correct in fill_img_mip_map");
        return false;
    }
    source.check_buffer();
    target.check_buffer();
    const std::uint64_t f = std::uint64_t(1) << level;
    const std::uint64_t group = source.meta.format.bytes_per_group;
    for (std::uint64_t i = 0; i < expected.height; ++i) {
        const std::uint8_t* src_row = source.data.data() + i * f * source.meta.row_step;
        std::uint8_t* dst_row = target.data.data() + i * target.meta.row_step;
        for (std::uint64_t j = 0; j < expected.width; ++j) std::memcpy(dst_row + j * group, src_row + j * f * group, group);
    }
    return true;
}

utils::Image make_mip_image(const utils::Image& image, std::uint32_t level) {
    utils::Image out(mip_size(image.meta.size, level), image.meta.format);
    // The result can be ignored: the output was sized by the same mip_size call that the check
    // inside uses.
    fill_img_mip_map(image, out, level);
    return out;
}

std::uint32_t mip_level_count(const utils::ImgSize& size) {
    // An empty size has to stop here, since log2(0) is minus infinity and converting that to an
    // integer is undefined.
    if (size.width == 0 || size.height == 0) throw std::invalid_argument("Mip Level Count of Empty Size");
    // For 640 x 480, log2(640) is about 9.32, so the result is 10: levels 0 to 9, the last one 1 x
    // 1.
    return static_cast<std::uint32_t>(std::floor(std::log2(double(std::max(size.width, size.height))))) + 1;
}

// A mapping carries no height, so the row count comes from the image; the mapped level must have
// at least that many rows.
void copy_image_to_mapped(const D3D11_MAPPED_SUBRESOURCE& mapped, const utils::Image& image) {
    image.check_buffer();
    copy_rows(static_cast<std::uint8_t*>(mapped.pData), mapped.RowPitch, image.data.data(), image.meta.row_step,
              std::min<std::uint64_t>(mapped.RowPitch, image.meta.row_step), image.meta.size.height);
}

void copy_mapped_to_image(const D3D11_MAPPED_SUBRESOURCE& mapped, utils::Image& image) {
    image.check_buffer();
    // Mapped rows shorter than the image's cannot fill it.
    if (image.meta.size.height > 0 && (mapped.pData == nullptr || mapped.RowPitch < image.meta.row_step)) {
        backend_logger()->error("Copy Mapped Error");
        throw excpt::MemoryAccessError("Copy Mapped Error");
    }
    // After the check above the pitch covers a full image row, so the minimum is the image's row
    // step and the surplus is skipped.
    copy_rows(image.data.data(), image.meta.row_step, static_cast<const std::uint8_t*>(mapped.pData), mapped.RowPitch,
              std::min<std::uint64_t>(mapped.RowPitch, image.meta.row_step), image.meta.size.height);
}

// desc_ is read from stage_, which works because the class declares stage_ first. The device is
// kept as a raw pointer, so it must outlive the reader.
StageReader::StageReader(ComPtr<ID3D11Texture2D> stage, ID3D11Device* device)
    : stage_(std::move(stage)), device_(device), desc_(desc_of(stage_.get())) {
    check_readable();
}

void StageReader::check_readable() const {
    if (!(desc_.CPUAccessFlags & D3D11_CPU_ACCESS_READ)) {
        backend_logger()->error("Texture Cannot be Read");
        throw excpt::InvalidConfigError("Texture Cannot be Read");
    }
}

utils::Image StageReader::read_subresource(ID3D11DeviceContext* context, std::uint32_t level, std::uint32_t slice) {
    // With 10 levels, level 3 of slice 2 is subresource 23.
    const UINT subresource = level + slice * desc_.MipLevels;
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Without the do-not-wait flag, Map blocks until the GPU has finished copying into the stage,
    // so the pixels read are complete.
    check_hr(context->Map(stage_.get(), subresource, D3D11_MAP_READ, 0, &mapped));
    utils::Image image(mip_size({desc_.Width, desc_.Height}, level), from_dxgi_format(desc_.Format));
    copy_mapped_to_image(mapped, image);
    context->Unmap(stage_.get(), subresource);
    return image;
}

// Images come back in slice order, so for a cube map the index is the face number.
std::vector<utils::Image> StageReader::read_level(std::uint32_t level) {
    check_readable();
    auto context = immediate_of(device_);
    std::vector<utils::Image> images;
    images.reserve(desc_.ArraySize);
    for (UINT s = 0; s < desc_.ArraySize; ++s) images.push_back(read_subresource(context.get(), level, s));
    return images;
}

utils::Image StageReader::read_level_slice(std::uint32_t level, std::uint32_t slice) {
    // A level past the end would land in the next slice: with 4 levels, level 4 of slice 0 is
    // subresource 4, which is level 0 of slice 1.
    if (level >= desc_.MipLevels) {
        backend_logger()->error("Mip Map Level not below mip levels");
        throw excpt::InvalidConfigError("Mip Map Level not below mip levels");
    }
    check_readable();
    auto context = immediate_of(device_);
    return read_subresource(context.get(), level, slice);
}

ComPtr<ID3D11Texture2D> StageWriter::create(bool mip_maps) const {
    // The stage is sized from face 0: another size would be written past its rows.
    for (std::uint32_t f = 1; f < faces; ++f)
        if (images[f].meta.size != images[0].meta.size || !(images[f].meta.format == images[0].meta.format))
            refuse_upload(fmt::format("Cube Face {} Differs From Face 0", f));
    TextureDesc d{mip_maps, images[0].meta, target, samples};
    auto stage = create_write_stage_texture_2d(device, d);
    // The level count is read back from the stage that was made, so the loop matches its real
    // chain.
    const UINT levels = desc_of(stage.get()).MipLevels;
    for (UINT level = 0; level < levels; ++level) write_level(stage.get(), level);
    return stage;
}

void StageWriter::write_level(ID3D11Texture2D* stage, std::uint32_t level) const {
    auto context = immediate_of(device);
    const UINT levels = desc_of(stage).MipLevels;
    for (std::uint32_t f = 0; f < faces; ++f) {
        const UINT subresource = level + f * levels;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (FAILED(context->Map(stage, subresource, D3D11_MAP_WRITE, 0, &mapped))) {
            backend_logger()->error("Cannot Map Stage Texture");
            throw excpt::MemoryAccessError("Cannot Map Stage Texture");
        }
        // The subresource must be unmapped on failure too, or it would stay mapped after the
        // exception leaves.
        try {
            if (level == 0) {
                copy_image_to_mapped(mapped, images[f]);
            } else {
                // Each lower level is sampled from the full-size image, not from the level above
                // it.
                utils::Image mip(mip_size(images[f].meta.size, level), images[f].meta.format);
                if (fill_img_mip_map(images[f], mip, level)) copy_image_to_mapped(mapped, mip);
            }
        } catch (...) {
            context->Unmap(stage, subresource);
            throw;
        }
        context->Unmap(stage, subresource);
    }
}

namespace tex_utils {

std::vector<utils::Image> read_texture(ID3D11Texture2D* texture, ID3D11Device* device, ID3D11DeviceContext* context,
                                       std::uint32_t level) {
    auto stage = create_read_stage_texture_2d(device, stage_desc(texture));
    // The whole chain is copied even though one level is read, because copy_texture works on
    // entire resources of equal shape.
    copy_texture(context, stage.get(), texture);
    StageReader reader(std::move(stage), device);
    return reader.read_level(level);
}

void copy_texture(ID3D11DeviceContext* context, ID3D11Texture2D* destination, ID3D11Texture2D* source) {
    const auto d = desc_of(destination);
    const auto s = desc_of(source);
    // CopyResource returns no error code, so a mismatch has to be caught before the call.
    if (d.Width != s.Width || d.Height != s.Height || d.MipLevels != s.MipLevels || d.ArraySize != s.ArraySize) {
        backend_logger()->error("Copy Resource Params Doesn't match");
        throw std::runtime_error("Copy Resource Params Doesn't match");
    }
    context->CopyResource(destination, source);
}

void copy_texture_region(ID3D11DeviceContext* context, ID3D11Texture2D* destination,
                         std::uint32_t destination_subresource, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                         ID3D11Texture2D* source, std::uint32_t source_subresource, const D3D11_BOX* box) {
    // Stricter than D3D11, which also accepts different formats of one type group. A null box
    // copies the whole source subresource.
    if (desc_of(destination).Format != desc_of(source).Format) {
        device_logger()->error("Src and Dst Formats Doesn't Match");
        throw std::runtime_error("Src and Dst Formats Doesn't Match");
    }
    context->CopySubresourceRegion(destination, destination_subresource, x, y, z, source, source_subresource, box);
}

namespace {

void upload(const utils::Image* images, std::uint32_t faces, texture::target_type target, ID3D11Device* device,
            ID3D11DeviceContext* context, ID3D11Texture2D* texture) {
    const auto d = desc_of(texture);
    StageWriter writer{device, images, faces, target, to_sample_bits(d.SampleDesc.Count)};
    // The mip flag and sample count come from the texture, but size and format come from the
    // images; an image of another size makes copy_texture throw.
    auto stage = writer.create(d.MipLevels > 1);
    copy_texture(context, texture, stage.get());
}

}  // namespace

void copy_image_to_texture(const utils::Image& image, ID3D11Device* device, ID3D11DeviceContext* context,
                           ID3D11Texture2D* texture) {
    upload(&image, 1, texture::target_type::texture_2d, device, context, texture);
}

void copy_faces_to_texture(const utils::Image* faces, ID3D11Device* device, ID3D11DeviceContext* context,
                           ID3D11Texture2D* texture) {
    upload(faces, 6, texture::target_type::cube_map, device, context, texture);
}

// Each face is compared with face 0, so the square and empty checks at the end need to look at
// face 0 only. The side names limit `faces` to six.
void check_face_images(const utils::Image* images, std::uint32_t faces) {
    // Where the environment box shows each slot (+X, -X, +Y, -Y, +Z, -Z) to a viewer inside it.
    static constexpr std::array<const char*, 6> sides{"right", "left", "top", "bottom", "front", "back"};
    const auto& first = images[0].meta;
    for (std::uint32_t f = 1; f < faces; ++f) {
        const auto& meta = images[f].meta;
        if (meta.size != first.size)
            refuse_upload(fmt::format("Cube Face {} ({}) Is {} x {}, Face 0 ({}) {} x {}", f, sides[f], meta.size.width,
                                      meta.size.height, sides[0], first.size.width, first.size.height));
        if (!(meta.format == first.format))
            refuse_upload(fmt::format("Cube Face {} ({}) Has Another Pixel Format", f, sides[f]));
    }
    if (faces == 6 && first.size.width != first.size.height)
        refuse_upload(fmt::format("Cube Faces Are {} x {}, Not Square", first.size.width, first.size.height));
    if (first.size.width == 0 || first.size.height == 0) refuse_upload("Texture Image Is Empty");
}

void check_upload_images(ID3D11Texture2D* texture, const utils::Image* images, std::uint32_t faces) {
    check_face_images(images, faces);
    if (!(from_dxgi_format(desc_of(texture).Format) == images[0].meta.format))
        refuse_upload("Texture Update Image Pixel Format Doesn't Match Texture");
}

// The task keeps a reference to the manager, which must outlive it, but copies the size, so `meta`
// may go away.
std::function<void()> reallocation_task(TextureManager& textures, std::uint32_t id, const utils::ImageMetaData& meta) {
    const utils::ImgSize size = meta.size;
    return [&textures, id, size] {
        // The description is read when the task runs, so it reflects the texture behind the id at
        // that moment; an unknown id also throws only then.
        auto d = desc_of(textures.resource(id).get());
        d.Width = static_cast<UINT>(size.width);
        d.Height = static_cast<UINT>(size.height);
        // Going to 1024 x 512 gives 11 levels.
        if (d.MipLevels > 1) d.MipLevels = mip_level_count(size);
        ComPtr<ID3D11Texture2D> fresh;
        check_hr(textures.device()->CreateTexture2D(&d, nullptr, fresh.put()));
        // The swap comes after creation has succeeded, so a failed creation leaves the old texture
        // in place.
        textures.replace_resource(id, std::move(fresh));
    };
}

}  // namespace tex_utils

}  // namespace velmar::backend
