#include "sub_modules/qr_encode/qr_image.hpp"

#include <qrcodegen.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace velmar::qr {

utils::Image qr_to_image(std::string_view text, std::uint32_t target_pixels) {
    const std::string terminated(text);
    const auto code = qrcodegen::QrCode::encodeText(terminated.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    const int modules = code.getSize();
    const auto across = static_cast<std::uint64_t>(modules + 2 * quiet_zone_modules);
    const std::uint64_t scale = std::max<std::uint64_t>(1, (target_pixels + across / 2) / across);
    const std::uint64_t side = across * scale;
    utils::Image image({side, side}, utils::pixel::RGBA8);
    std::fill(image.data.begin(), image.data.end(), std::uint8_t{255});
    const std::uint64_t step = image.meta.row_step;
    for (int y = 0; y < modules; ++y) {
        std::uint8_t* row = image.data.data() + (static_cast<std::uint64_t>(y + quiet_zone_modules) * scale) * step;
        for (int x = 0; x < modules; ++x) {
            if (!code.getModule(x, y)) continue;
            std::uint8_t* pixel = row + static_cast<std::uint64_t>(x + quiet_zone_modules) * scale * 4;
            for (std::uint64_t i = 0; i < scale; ++i) {
                pixel[i * 4] = pixel[i * 4 + 1] = pixel[i * 4 + 2] = 0;
            }
        }
        // The module's other pixel rows repeat its first.
        for (std::uint64_t i = 1; i < scale; ++i) std::memcpy(row + i * step, row, step);
    }
    return image;
}

}  // namespace velmar::qr
