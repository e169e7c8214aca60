#pragma once
// Pixel-format records: `pixel::Format`, its plane layouts and the 25 constant formats.
//
// The field order and widths of these records are binding: the filter plug-ins are built from the
// same definitions, and the sub-group stream and the image-sequence file store them as their
// in-memory bytes. The static_asserts at the end of this header pin the layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace velmar::utils {

// A fixed-capacity list: N entries followed by a u64 count of those in use (entries beyond the
// count are zero in every record this code builds). Trivially copyable.
template <class T, std::size_t N>
struct FixedList {
    std::array<T, N> values{};
    std::uint64_t count = 0;

    constexpr FixedList() = default;
    constexpr FixedList(std::initializer_list<T> init) {
        if (init.size() > N) {
            throw std::length_error("FixedList: too many entries");
        }
        for (const T& v : init) {
            values[count++] = v;
        }
    }

    static constexpr std::size_t capacity() { return N; }
    constexpr std::size_t size() const { return static_cast<std::size_t>(count); }
    constexpr bool empty() const { return count == 0; }

    // Unchecked access within the capacity (as std::array); `at` checks against the count.
    constexpr T& operator[](std::size_t i) { return values[i]; }
    constexpr const T& operator[](std::size_t i) const { return values[i]; }
    constexpr const T& at(std::size_t i) const {
        if (i >= size()) {
            throw std::out_of_range("FixedList: index beyond count");
        }
        return values[i];
    }

    constexpr void push_back(const T& v) {
        if (count >= N) {
            throw std::length_error("FixedList: full");
        }
        values[count++] = v;
    }

    // Iteration covers the entries in use only.
    constexpr T* begin() { return values.data(); }
    constexpr T* end() { return values.data() + size(); }
    constexpr const T* begin() const { return values.data(); }
    constexpr const T* end() const { return values.data() + size(); }

    // Equal when the counts and the entries in use are equal.
    friend constexpr bool operator==(const FixedList& a, const FixedList& b) {
        if (a.count != b.count) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!(a.values[i] == b.values[i])) {
                return false;
            }
        }
        return true;
    }
};

namespace pixel {

// Channel arrangement. BGRA is 5, not 4; the values 4 and 7 belong to no layout.
enum class Layout : std::int32_t {
    R = 0,
    RG = 1,
    RGB = 2,
    RGBA = 3,
    BGRA = 5,
    Depth = 6,
    DepthStencil = 8,
    YUV = 9,
    YUVA = 10,
};

// One plane of a format: six u32 fields in this order.
struct PlaneLayout {
    std::uint32_t width_num = 0;   // plane width = image width × width_num / width_den
    std::uint32_t width_den = 0;
    std::uint32_t height_num = 0;  // plane rows = image height × height_num / height_den (rounded down)
    std::uint32_t height_den = 0;
    std::uint32_t align_bits = 0;  // row alignment in bits (8 in every constant)
    std::uint32_t channels = 0;    // channels stored in this plane

    // Unsigned lexicographic comparison of (width_num, width_den, height_num, height_den,
    // align_bits); `channels` takes no part.
    constexpr bool operator<(const PlaneLayout& o) const {
        return std::tie(width_num, width_den, height_num, height_den, align_bits) <
               std::tie(o.width_num, o.width_den, o.height_num, o.height_den, o.align_bits);
    }
};

using BitList = FixedList<std::uint8_t, 8>;
using PlaneList = FixedList<PlaneLayout, 5>;

inline constexpr std::size_t max_planes = 5;
inline constexpr std::size_t max_channels = 8;

// The pixel layout record (176 bytes). A value-initialised Format is all zeros (no layout); it is
// not a usable format until its fields are set (compute_row_steps rejects it).
struct Format {
    Layout layout = Layout::R;
    std::uint32_t bytes_per_group = 0;   // bytes of one pixel group, over all planes
    std::uint32_t channels = 0;
    std::uint32_t pixels_per_group = 0;  // 4 for 4:2:0, 2 for 4:2:2, else 1
    bool is_float = false;
    BitList bits;                        // bit width of each channel, in storage order
    bool planar = false;
    PlaneList planes;                    // the planes in buffer order; packed formats have one

    // Equal when the scalar fields, the bit lists (count and entries in use), the planar
    // flag and the plane counts are equal, and every pair of planes is equivalent under
    // PlaneLayout::operator< (so plane channel counts are not compared).
    constexpr bool operator==(const Format& o) const {
        if (bytes_per_group != o.bytes_per_group || channels != o.channels ||
            pixels_per_group != o.pixels_per_group || is_float != o.is_float || layout != o.layout) {
            return false;
        }
        if (!(bits == o.bits)) {
            return false;
        }
        if (planar != o.planar || planes.count != o.planes.count) {
            return false;
        }
        for (std::size_t i = 0; i < planes.size(); ++i) {
            if (planes.values[i] < o.planes.values[i] || o.planes.values[i] < planes.values[i]) {
                return false;
            }
        }
        return true;
    }
};

namespace detail {
constexpr Format packed(Layout layout, std::uint32_t bytes, std::uint32_t channels, bool is_float,
                        BitList bits) {
    Format f{};
    f.layout = layout;
    f.bytes_per_group = bytes;
    f.channels = channels;
    f.pixels_per_group = 1;
    f.is_float = is_float;
    f.bits = bits;
    f.planar = false;
    f.planes = PlaneList{PlaneLayout{1, 1, 1, 1, 8, channels}};
    return f;
}

// Three planes: plane 0 full size with `luma_channels` channels, planes 1 and 2 with the given
// chroma ratios and one channel each.
constexpr Format planar3(Layout layout, std::uint32_t bytes, std::uint32_t channels,
                         std::uint32_t pixels_per_group, BitList bits, std::uint32_t luma_channels,
                         std::uint32_t chroma_wden, std::uint32_t chroma_hden) {
    Format f{};
    f.layout = layout;
    f.bytes_per_group = bytes;
    f.channels = channels;
    f.pixels_per_group = pixels_per_group;
    f.is_float = false;
    f.bits = bits;
    f.planar = true;
    f.planes = PlaneList{PlaneLayout{1, 1, 1, 1, 8, luma_channels},
                         PlaneLayout{1, chroma_wden, 1, chroma_hden, 8, 1},
                         PlaneLayout{1, chroma_wden, 1, chroma_hden, 8, 1}};
    return f;
}
}  // namespace detail

// The 25 constant formats.
inline constexpr Format RGBA8 = detail::packed(Layout::RGBA, 4, 4, false, {8, 8, 8, 8});
inline constexpr Format BGRA8 = detail::packed(Layout::BGRA, 4, 4, false, {8, 8, 8, 8});
inline constexpr Format RGBA16 = detail::packed(Layout::RGBA, 8, 4, false, {16, 16, 16, 16});
inline constexpr Format BGRA16 = detail::packed(Layout::BGRA, 8, 4, false, {16, 16, 16, 16});
inline constexpr Format RGBA32F = detail::packed(Layout::RGBA, 16, 4, true, {32, 32, 32, 32});
inline constexpr Format BGRA32F = detail::packed(Layout::BGRA, 16, 4, true, {32, 32, 32, 32});
inline constexpr Format R8 = detail::packed(Layout::R, 1, 1, false, {8});
inline constexpr Format R16 = detail::packed(Layout::R, 2, 1, false, {16});
inline constexpr Format R32F = detail::packed(Layout::R, 4, 1, true, {32});
inline constexpr Format RG8 = detail::packed(Layout::RG, 2, 2, false, {8, 8});
inline constexpr Format RG16 = detail::packed(Layout::RG, 4, 2, false, {16, 16});
inline constexpr Format RG32F = detail::packed(Layout::RG, 8, 2, true, {32, 32});
inline constexpr Format RGB24 = detail::packed(Layout::RGB, 3, 3, false, {8, 8, 8});
inline constexpr Format D8 = detail::packed(Layout::Depth, 1, 1, false, {8});
inline constexpr Format D16 = detail::packed(Layout::Depth, 2, 1, false, {16});
inline constexpr Format D32F = detail::packed(Layout::Depth, 4, 1, true, {32});
inline constexpr Format D16S8 = detail::packed(Layout::DepthStencil, 3, 2, false, {16, 8});
inline constexpr Format D24S8 = detail::packed(Layout::DepthStencil, 4, 2, false, {24, 8});
inline constexpr Format D32FS8 = detail::packed(Layout::DepthStencil, 8, 2, true, {32, 8});
inline constexpr Format YUV420P = detail::planar3(Layout::YUV, 6, 3, 4, {8, 8, 8}, 1, 2, 2);
inline constexpr Format YUV422P = detail::planar3(Layout::YUV, 4, 3, 2, {8, 8, 8}, 1, 2, 1);
inline constexpr Format YUV444P = detail::planar3(Layout::YUV, 3, 3, 1, {8, 8, 8}, 1, 1, 1);
inline constexpr Format YUVA420P = detail::planar3(Layout::YUVA, 10, 4, 4, {8, 8, 8, 8}, 2, 2, 2);
inline constexpr Format YUVA422P = detail::planar3(Layout::YUVA, 6, 4, 2, {8, 8, 8, 8}, 2, 2, 1);
inline constexpr Format YUVA444P = detail::planar3(Layout::YUVA, 4, 4, 1, {8, 8, 8, 8}, 2, 1, 1);

struct NamedFormat {
    std::string_view name;
    Format format;
};

// All constant formats, in their canonical order.
inline constexpr std::array<NamedFormat, 25> all_formats{{
    {"RGBA8", RGBA8},     {"BGRA8", BGRA8},       {"RGBA16", RGBA16},     {"BGRA16", BGRA16},
    {"RGBA32F", RGBA32F}, {"BGRA32F", BGRA32F},   {"R8", R8},             {"R16", R16},
    {"R32F", R32F},       {"RG8", RG8},           {"RG16", RG16},         {"RG32F", RG32F},
    {"RGB24", RGB24},     {"D8", D8},             {"D16", D16},           {"D32F", D32F},
    {"D16S8", D16S8},     {"D24S8", D24S8},       {"D32FS8", D32FS8},     {"YUV420P", YUV420P},
    {"YUV422P", YUV422P}, {"YUV444P", YUV444P},   {"YUVA420P", YUVA420P}, {"YUVA422P", YUVA422P},
    {"YUVA444P", YUVA444P},
}};

// The name of the first constant that compares equal to `f`, or "unknown".
std::string_view format_name(const Format& f);

// Throws std::invalid_argument "Invalid Pixel Format: <what>" when the record cannot describe a
// buffer (no planes or more than five, zero denominators or alignment, zero pixels per group, a
// packed format with more than one plane, more than eight bit widths, or planes that claim more
// channels than there are bit widths). Every constant passes.
void validate_format(const Format& f);

}  // namespace pixel

// The binding layout: plug-ins, sub-group files and image-sequence files read these bytes raw.
static_assert(sizeof(bool) == 1);
static_assert(sizeof(pixel::Layout) == 4);
static_assert(sizeof(pixel::PlaneLayout) == 24);
static_assert(sizeof(pixel::BitList) == 16 && offsetof(pixel::BitList, count) == 8);
static_assert(sizeof(pixel::PlaneList) == 128 && offsetof(pixel::PlaneList, count) == 120);
static_assert(std::is_standard_layout_v<pixel::Format>);
static_assert(offsetof(pixel::Format, layout) == 0);
static_assert(offsetof(pixel::Format, bytes_per_group) == 4);
static_assert(offsetof(pixel::Format, channels) == 8);
static_assert(offsetof(pixel::Format, pixels_per_group) == 12);
static_assert(offsetof(pixel::Format, is_float) == 16);
static_assert(offsetof(pixel::Format, bits) == 24);
static_assert(offsetof(pixel::Format, planar) == 40);
static_assert(offsetof(pixel::Format, planes) == 48);
static_assert(sizeof(pixel::Format) == 176, "pixel::Format is the 176-byte record shared with plug-ins");
static_assert(std::is_trivially_copyable_v<pixel::Format>);

}  // namespace velmar::utils
