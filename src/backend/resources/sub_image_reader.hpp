#pragma once
// Reads a rectangle of a texture level through one staging texture kept between reads, so a
// one-pixel read copies one pixel and makes nothing new on the device.
#include "platform/gpu/d3d11.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <vector>

namespace velmar::backend {

class SubImageReader {
public:
    // Slices first_slice .. first_slice + slices - 1 of `level`; the caller holds the device mutex
    // and has checked the rectangle. std::out_of_range "Sub Image Outside Source" for slices the
    // texture does not have.
    std::vector<utils::Image> read(gpu::ID3D11Device* device, gpu::ID3D11DeviceContext* context,
                                   gpu::ID3D11Texture2D* source, std::uint32_t level, std::uint32_t x, std::uint32_t y,
                                   std::uint32_t first_slice, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t slices);

private:
    void fit(gpu::ID3D11Device* device, gpu::DXGI_FORMAT format, std::uint32_t width, std::uint32_t height);

    gpu::ComPtr<gpu::ID3D11Texture2D> stage_;
    gpu::D3D11_TEXTURE2D_DESC stage_desc_{};
};

}  // namespace velmar::backend
