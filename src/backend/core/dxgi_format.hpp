#pragma once
// Pixel formats to GPU formats and back.
#include "platform/gpu/d3d11_types.hpp"
#include "utils/images/pixel_format.hpp"

namespace velmar::backend {

// Throws std::invalid_argument "Pixel Format not Supported" (after a logged error) for formats
// without a GPU form (RGB24, YUV). BGRA16 and BGRA32F share the RGBA formats.
gpu::DXGI_FORMAT to_dxgi_format(const utils::pixel::Format& format);

// Throws excpt::InvalidConfigError "DXGI_Format conversion not supported" for other formats.
utils::pixel::Format from_dxgi_format(gpu::DXGI_FORMAT format);

// A depth format's typeless storage, which a depth target that shaders also sample is made in,
// and back; any other format is returned as it is.
gpu::DXGI_FORMAT depth_typeless_format(gpu::DXGI_FORMAT depth);
gpu::DXGI_FORMAT depth_typed_format(gpu::DXGI_FORMAT typeless);

}  // namespace velmar::backend
