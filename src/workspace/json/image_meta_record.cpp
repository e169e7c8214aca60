/*
 * Converts an image description to and from a fixed-size record by copying each field at a fixed
 * offset in the machine's own byte order. Decoding checks the layout and the counts, fills the
 * fields, then rebuilds the description from them and returns the rebuilt one. Both directions
 * spell out the same offsets, so a change in one needs the same change in the other.
 */
#include "workspace/json/image_meta_record.hpp"

#include <cstring>
#include <stdexcept>
#include <string>

namespace velmar::workspace {

namespace {

using utils::pixel::Layout;

// Callers name T explicitly, which fixes the stored width whatever type the field has. There is no
// bounds check: offset plus sizeof(T) must stay within the record.
template <class T>
void put(ImageMetaRecord& out, std::size_t offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof(T));
}

template <class T>
T take(const std::uint8_t* in, std::size_t offset) {
    T value;
    std::memcpy(&value, in + offset, sizeof(T));
    return value;
}

[[noreturn]] void invalid(const std::string& what) {
    throw std::invalid_argument("Invalid Image Metadata: " + what);
}

// A layout missing from this list is refused on decoding, so a new Layout value has to be added
// here too.
bool known_layout(std::int32_t kind) {
    switch (static_cast<Layout>(kind)) {
        case Layout::R:
        case Layout::RG:
        case Layout::RGB:
        case Layout::RGBA:
        case Layout::BGRA:
        case Layout::Depth:
        case Layout::DepthStencil:
        case Layout::YUV:
        case Layout::YUVA: return true;
    }
    return false;
}

// Plane i starts at 64 + i * 24: plane 1 at 88, and the five planes end at 184, where their count
// is stored.
constexpr std::size_t plane_at = 64;
constexpr std::size_t plane_size = 24;

}  // namespace

ImageMetaRecord encode_image_meta(const utils::ImageMetaData& meta) {
    ImageMetaRecord out{};
    const auto& f = meta.format;
    put<std::uint64_t>(out, 0, meta.size.width);
    put<std::uint64_t>(out, 8, meta.size.height);
    put<std::int32_t>(out, 16, static_cast<std::int32_t>(f.layout));
    put<std::uint32_t>(out, 20, f.bytes_per_group);
    put<std::uint32_t>(out, 24, f.channels);
    put<std::uint32_t>(out, 28, f.pixels_per_group);
    put<std::uint8_t>(out, 32, f.is_float ? 1 : 0);
    std::memcpy(out.data() + 40, f.bits.values.data(), 8);
    put<std::uint64_t>(out, 48, f.bits.count);
    put<std::uint8_t>(out, 56, f.planar ? 1 : 0);
    // Every slot is written whatever the count says, which keeps the later offsets fixed.
    for (std::size_t i = 0; i < utils::pixel::max_planes; ++i) {
        const auto& p = f.planes.values[i];
        const std::array<std::uint32_t, 6> fields{p.width_num, p.width_den, p.height_num,
                                                  p.height_den, p.align_bits, p.channels};
        std::memcpy(out.data() + plane_at + i * plane_size, fields.data(), plane_size);
    }
    put<std::uint64_t>(out, 184, f.planes.count);
    // Five steps of 8 bytes fill 192 to 232, where their count follows.
    std::memcpy(out.data() + 192, meta.steps.values.data(), 40);
    put<std::uint64_t>(out, 232, meta.steps.count);
    put<std::uint64_t>(out, 240, meta.row_step);
    return out;
}

// The record's length is not passed, so `in` must point to at least 248 readable bytes.
utils::ImageMetaData decode_image_meta(const std::uint8_t* in) {
    utils::ImageMetaData meta;
    const auto kind = take<std::int32_t>(in, 16);
    if (!known_layout(kind)) invalid("kind " + std::to_string(kind));
    // The counts are checked before they are stored, since each one says how much of a fixed array
    // is in use; one above the array's size would send later loops past its end.
    const auto bit_count = take<std::uint64_t>(in, 48);
    if (bit_count > utils::pixel::max_channels) invalid("bit entries " + std::to_string(bit_count));
    const auto plane_count = take<std::uint64_t>(in, 184);
    if (plane_count > utils::pixel::max_planes) invalid("planes " + std::to_string(plane_count));
    const auto step_count = take<std::uint64_t>(in, 232);
    if (step_count > utils::pixel::max_planes) invalid("row steps " + std::to_string(step_count));

    meta.size.width = take<std::uint64_t>(in, 0);
    meta.size.height = take<std::uint64_t>(in, 8);
    auto& f = meta.format;
    f.layout = static_cast<Layout>(kind);
    f.bytes_per_group = take<std::uint32_t>(in, 20);
    f.channels = take<std::uint32_t>(in, 24);
    f.pixels_per_group = take<std::uint32_t>(in, 28);
    f.is_float = in[32] != 0;
    std::memcpy(f.bits.values.data(), in + 40, 8);
    f.bits.count = bit_count;
    f.planar = in[56] != 0;
    for (std::size_t i = 0; i < utils::pixel::max_planes; ++i) {
        std::array<std::uint32_t, 6> fields{};
        std::memcpy(fields.data(), in + plane_at + i * plane_size, plane_size);
        f.planes.values[i] = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    }
    f.planes.count = plane_count;
    std::memcpy(meta.steps.values.data(), in + 192, 40);
    meta.steps.count = step_count;
    meta.row_step = take<std::uint64_t>(in, 240);

    // The format is validated first because the constructor below works from it.
    utils::pixel::validate_format(f);
    // The stored steps must be the ones the size and format allow.
    const auto checked = utils::ImageMetaData(meta.size, f, meta.steps);
    if (meta.row_step != checked.row_step) invalid("row step");
    // The size is discarded; the call is made so that an error in computing it comes up here and
    // not in a later user of the description.
    static_cast<void>(checked.buffer_size());
    return checked;
}

}  // namespace velmar::workspace
