#include "sub_modules/qr_encode/qr_image.hpp"

#include <qrcodegen.hpp>

#include <string>

namespace velmar::qr {

utils::Image qr_to_image(std::string_view text) {
    const std::string terminated(text);
    const auto code = qrcodegen::QrCode::encodeText(terminated.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    const auto n = static_cast<std::uint64_t>(code.getSize());
    utils::Image image({n, n}, utils::pixel::RGBA8);
    const std::uint64_t step = image.meta.row_step;
    for (int y = 0; y < code.getSize(); ++y) {
        std::uint8_t* row = image.data.data() + static_cast<std::uint64_t>(y) * step;
        for (int x = 0; x < code.getSize(); ++x) {
            const std::uint8_t value = code.getModule(x, y) ? 255 : 0;
            std::uint8_t* pixel = row + static_cast<std::uint64_t>(x) * 4;
            pixel[0] = value;
            pixel[1] = value;
            pixel[2] = value;
            pixel[3] = 255;
        }
    }
    return image;
}

}  // namespace velmar::qr
