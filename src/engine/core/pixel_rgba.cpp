#include "engine/core/pixel_rgba.hpp"

namespace velmar::engine {

namespace {

// `bits` little-endian bits from bit `offset` of `data`, reduced to 8 bits.
std::uint8_t read_channel(const std::uint8_t* data, std::size_t size, std::uint32_t offset, std::uint32_t bits) {
    std::uint64_t value = 0;
    for (std::uint32_t b = 0; b < bits; ++b) {
        const std::uint32_t bit = offset + b;
        if (bit / 8 >= size) return 0;
        value |= std::uint64_t((data[bit / 8] >> (bit % 8)) & 1u) << b;
    }
    return static_cast<std::uint8_t>(bits > 8 ? value >> (bits - 8) : value);
}

}  // namespace

std::array<std::uint8_t, 4> pixel_to_rgba(const utils::Image& image) {
    const auto& format = image.meta.format;
    const std::size_t count = std::min<std::size_t>(format.channels, format.bits.size());
    std::array<std::uint8_t, 8> c{};
    if (!format.planar) {
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i < count && i < c.size(); ++i) {
            c[i] = read_channel(image.data.data(), image.data.size(), offset, format.bits[i]);
            offset += format.bits[i];
        }
    } else {
        // The first sample of each plane, its channels in order.
        std::size_t channel = 0;
        for (std::size_t p = 0; p < format.planes.size() && channel < count; ++p) {
            const std::uint8_t* start = image.data.data();
            std::size_t skip = 0;
            for (std::size_t q = 0; q < p; ++q) {
                const auto& plane = format.planes[q];
                const std::uint64_t rows = plane.height_den ? image.meta.size.height * plane.height_num / plane.height_den : 0;
                skip += static_cast<std::size_t>(rows * image.meta.steps[q]);
            }
            if (skip >= image.data.size()) break;
            std::uint32_t offset = 0;
            for (std::uint32_t k = 0; k < format.planes[p].channels && channel < count; ++k, ++channel) {
                c[channel] = read_channel(start + skip, image.data.size() - skip, offset, format.bits[channel]);
                offset += format.bits[channel];
            }
        }
    }
    using utils::pixel::Layout;
    switch (count) {
        case 0: return {0, 0, 0, 0};
        case 1: return {c[0], 0, 0, 255};
        case 2: return {c[0], c[1], 0, 255};
        case 3:
            if (format.layout == Layout::RGB) return {c[0], c[1], c[2], 255};
            return {c[2], c[1], c[0], 255};
        default:
            if (format.layout == Layout::RGBA) return {c[0], c[1], c[2], c[3]};
            return {c[2], c[1], c[0], c[3]};
    }
}

}  // namespace velmar::engine
