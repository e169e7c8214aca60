/*
 * Converts pixel formats to DXGI formats by a first-match table search and back by a switch, and
 * swaps depth formats with their typeless storage through two mirrored switches. The pixel
 * conversions are not exact inverses, because several pixel formats share one DXGI format and the
 * way back has to pick one of them. A format without a mapping throws in the pixel conversions but
 * passes through unchanged in the depth pair.
 */
#include "backend/core/dxgi_format.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/device_logger.hpp"

#include <array>
#include <stdexcept>
#include <utility>

namespace velmar::backend {
namespace {

using gpu::DXGI_FORMAT;
namespace px = utils::pixel;

// Tested in order: the first match wins.
constexpr std::array<std::pair<px::Format, DXGI_FORMAT>, 18> to_table{{
    {px::RGBA8, gpu::DXGI_FORMAT_R8G8B8A8_UNORM},
    {px::RGBA16, gpu::DXGI_FORMAT_R16G16B16A16_UNORM},
    {px::BGRA16, gpu::DXGI_FORMAT_R16G16B16A16_UNORM},
    {px::RGBA32F, gpu::DXGI_FORMAT_R32G32B32A32_FLOAT},
    {px::BGRA32F, gpu::DXGI_FORMAT_R32G32B32A32_FLOAT},
    {px::BGRA8, gpu::DXGI_FORMAT_B8G8R8A8_UNORM},
    {px::R8, gpu::DXGI_FORMAT_R8_UNORM},
    {px::R16, gpu::DXGI_FORMAT_R16_UNORM},
    {px::R32F, gpu::DXGI_FORMAT_R32_FLOAT},
    {px::RG8, gpu::DXGI_FORMAT_R8G8_UNORM},
    {px::RG16, gpu::DXGI_FORMAT_R16G16_UNORM},
    {px::RG32F, gpu::DXGI_FORMAT_R32G32_FLOAT},
    {px::D8, gpu::DXGI_FORMAT_D16_UNORM},
    {px::D16, gpu::DXGI_FORMAT_D16_UNORM},
    {px::D32F, gpu::DXGI_FORMAT_D32_FLOAT},
    {px::D16S8, gpu::DXGI_FORMAT_D24_UNORM_S8_UINT},
    {px::D24S8, gpu::DXGI_FORMAT_D24_UNORM_S8_UINT},
    {px::D32FS8, gpu::DXGI_FORMAT_D32_FLOAT_S8X24_UINT},
}};

}  // namespace

// Depth formats may gain bits here: D8 matches its own row and yields D16_UNORM, and D16S8 yields
// D24_UNORM_S8_UINT.
DXGI_FORMAT to_dxgi_format(const utils::pixel::Format& format) {
    for (const auto& [pixel, dxgi] : to_table) {
        if (pixel == format) return dxgi;
    }
    device_logger()->error("Required dxgi Format not mapped for pixel format");
    throw std::invalid_argument("Pixel Format not Supported");
}

// Where formats share a DXGI value, one fixed choice comes back: BGRA16 goes out as
// R16G16B16A16_UNORM and returns as RGBA16, and D8 returns as D16. Typeless formats reach the
// default and throw, so a sampled depth texture's format has to pass through depth_typed_format
// first.
utils::pixel::Format from_dxgi_format(DXGI_FORMAT format) {
    switch (format) {
    case gpu::DXGI_FORMAT_R32G32B32A32_FLOAT: return px::RGBA32F;
    case gpu::DXGI_FORMAT_R16G16B16A16_UNORM: return px::RGBA16;
    case gpu::DXGI_FORMAT_R32G32_FLOAT: return px::RG32F;
    case gpu::DXGI_FORMAT_D32_FLOAT_S8X24_UINT: return px::D32FS8;
    case gpu::DXGI_FORMAT_R8G8B8A8_UNORM: return px::RGBA8;
    case gpu::DXGI_FORMAT_R16G16_UNORM: return px::RG16;
    case gpu::DXGI_FORMAT_D32_FLOAT: return px::D32F;
    case gpu::DXGI_FORMAT_R32_FLOAT: return px::R32F;
    case gpu::DXGI_FORMAT_D24_UNORM_S8_UINT: return px::D24S8;
    case gpu::DXGI_FORMAT_R8G8_UNORM: return px::RG8;
    case gpu::DXGI_FORMAT_D16_UNORM: return px::D16;
    case gpu::DXGI_FORMAT_R16_UNORM: return px::R16;
    case gpu::DXGI_FORMAT_R8_UNORM: return px::R8;
    case gpu::DXGI_FORMAT_B8G8R8A8_UNORM: return px::BGRA8;
    // Unlike to_dxgi_format, this throws without logging.
    default: throw excpt::InvalidConfigError("DXGI_Format conversion not supported");
    }
}

DXGI_FORMAT depth_typeless_format(DXGI_FORMAT depth) {
    using namespace gpu;
    switch (depth) {
        case DXGI_FORMAT_D32_FLOAT: return DXGI_FORMAT_R32_TYPELESS;
        case DXGI_FORMAT_D24_UNORM_S8_UINT: return DXGI_FORMAT_R24G8_TYPELESS;
        case DXGI_FORMAT_D16_UNORM: return DXGI_FORMAT_R16_TYPELESS;
        case DXGI_FORMAT_D32_FLOAT_S8X24_UINT: return DXGI_FORMAT_R32G8X24_TYPELESS;
        // Colour formats and formats that are already typeless end here, so a second call changes
        // nothing.
        default: return depth;
    }
}

// Undoes the four mappings of depth_typeless_format: D32_FLOAT becomes R32_TYPELESS there and
// D32_FLOAT again here.
DXGI_FORMAT depth_typed_format(DXGI_FORMAT typeless) {
    using namespace gpu;
    switch (typeless) {
        case DXGI_FORMAT_R32_TYPELESS: return DXGI_FORMAT_D32_FLOAT;
        case DXGI_FORMAT_R24G8_TYPELESS: return DXGI_FORMAT_D24_UNORM_S8_UINT;
        case DXGI_FORMAT_R16_TYPELESS: return DXGI_FORMAT_D16_UNORM;
        case DXGI_FORMAT_R32G8X24_TYPELESS: return DXGI_FORMAT_D32_FLOAT_S8X24_UINT;
        default: return typeless;
    }
}

}  // namespace velmar::backend
