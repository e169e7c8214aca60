/*
 * Copies a rectangle of a mip level into CPU images, one per slice, through a staging texture kept
 * in the object. read checks the slice range, has fit provide a large enough stage, then copies,
 * maps, reads and unmaps for each slice in turn. The slices share the stage's top left corner, so
 * one must be read out before the next is copied.
 */
#include "backend/resources/sub_image_reader.hpp"

#include "backend/core/dxgi_format.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/core/result_check.hpp"
#include "backend/resources/texture_transfers.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

void SubImageReader::fit(ID3D11Device* device, DXGI_FORMAT format, std::uint32_t width, std::uint32_t height) {
    if (stage_ && stage_desc_.Format == format && stage_desc_.Width >= width && stage_desc_.Height >= height) return;
    D3D11_TEXTURE2D_DESC d{};
    // Grown, never shrunk: reads of changing sizes settle on one stage.
    d.Width = stage_ && stage_desc_.Format == format ? std::max(stage_desc_.Width, width) : width;
    // Each side grows separately: a 64 x 16 stage asked for 32 x 32 becomes 64 x 32. Another
    // format starts again from the requested size.
    d.Height = stage_ && stage_desc_.Format == format ? std::max(stage_desc_.Height, height) : height;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = format;
    d.SampleDesc.Count = 1;
    d.Usage = D3D11_USAGE_STAGING;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    stage_ = create_texture_2d(device, d);
    // Stored only after the creation, so an exception there leaves the description matching the
    // old stage.
    stage_desc_ = d;
}

std::vector<utils::Image> SubImageReader::read(ID3D11Device* device, ID3D11DeviceContext* context,
                                               ID3D11Texture2D* source, std::uint32_t level, std::uint32_t x,
                                               std::uint32_t y, std::uint32_t first_slice, std::uint32_t width,
                                               std::uint32_t height, std::uint32_t slices) {
    const auto d = desc_of(source);
    // Added in 64 bits, so a large first_slice cannot wrap around and pass the check.
    if (std::uint64_t(first_slice) + slices > d.ArraySize) throw std::out_of_range("Sub Image Outside Source");
    std::vector<utils::Image> images;
    images.reserve(slices);
    if (width == 0 || height == 0) {
        // An empty rectangle still yields one image per slice, without any copy or map.
        for (std::uint32_t s = 0; s < slices; ++s) images.emplace_back(utils::ImgSize{width, height}, from_dxgi_format(d.Format));
        return images;
    }
    if (slices != 0) fit(device, d.Format, width, height);
    const D3D11_BOX box{x, y, 0, x + width, y + height, 1};
    for (std::uint32_t s = first_slice; s < first_slice + slices; ++s) {
        // Subresources run through the mips of one slice before the next: level 1 of slice 2 with
        // 4 mips is 1 + 2 * 4 = 9.
        context->CopySubresourceRegion(stage_.get(), 0, 0, 0, 0, source, level + s * d.MipLevels, &box);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Without a do-not-wait flag, Map blocks until the GPU has finished the copy.
        check_hr(context->Map(stage_.get(), 0, D3D11_MAP_READ, 0, &mapped));
        utils::Image image({width, height}, from_dxgi_format(d.Format));
        copy_mapped_to_image(mapped, image);
        context->Unmap(stage_.get(), 0);
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace velmar::backend
