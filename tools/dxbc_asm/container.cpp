/*
 * Writes and reads DXBC containers and computes their checksum. Both hash functions run the same
 * MD5 block step, compress, and differ in how they pad the end of the data. write_container lays
 * out header, offset table and chunks first and stamps the checksum last. read_container checks
 * sizes and offsets before it follows them and hands back the stored checksum without comparing
 * it.
 */
#include "dxbc_asm/container.hpp"

#include <cstring>
#include <stdexcept>

namespace velmar::dxbc {
namespace {

using State = std::array<std::uint32_t, 4>;

// The additive constants of MD5, one per step, used with the same index as kShift.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// One row per round of 16 steps. The amounts lie between 4 and 23, within what rotl can take.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr State kInitial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// s must be 1 to 31: with 0 the right shift would be by 32 bits, which is undefined.
std::uint32_t rotl(std::uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// the alignment of p.
std::uint32_t load_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void store_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Folds one 64-byte block into st. The caller has to supply full blocks, padded where needed.
void compress(State& st, const std::uint8_t* block) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = load_u32(block + 4 * i);
    std::uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // From the second round on, the message words are taken in a permuted order: step 16
            // uses word 81 % 16 = 1, step 17 word 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The order matters: d and c take their old neighbours before b changes, and a is replaced
        // last because the sum for b still needs it.
        std::uint32_t next = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // Adding to the incoming state, rather than replacing it, chains the blocks together.
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
}

}  // namespace

// Skips the first 20 bytes, the magic and the checksum field, so the result is the same before and
// after the checksum is stored.
std::array<std::uint32_t, 4> container_checksum(std::span<const std::uint8_t> container) {
    if (container.size() < 20) throw std::runtime_error("container shorter than its header");
    auto data = container.subspan(20);
    State st = kInitial;
    // Rounds down to whole blocks: 150 bytes give 128, with 22 left.
    std::size_t full = data.size() / 64 * 64;
    for (std::size_t i = 0; i < full; i += 64) compress(st, data.data() + i);

    const std::size_t left = data.size() - full;
    const auto bits = std::uint32_t(data.size() * 8);
    std::uint8_t block[64] = {};
    // The last block needs 4 bytes for the length, the data, one marker byte and 4 closing bytes,
    // so at most 55 data bytes fit. From 56 on, the data and marker get a block of their own and
    // the length opens the next one.
    if (left >= 56) {
        std::memcpy(block, data.data() + full, left);
        block[left] = 0x80;
        compress(st, block);
        std::memset(block, 0, sizeof block);
        store_u32(block, bits);
    } else {
        store_u32(block, bits);
        // The data moves up by 4 because the bit length stands in front of it. Standard MD5 puts
        // the length at the end instead.
        std::memcpy(block + 4, data.data() + full, left);
        block[4 + left] = 0x80;
    }
    // The closing word is a quarter of the bit count with the lowest bit set: 10 bytes are 80
    // bits, which gives 20 | 1 = 21.
    store_u32(block + 60, (bits >> 2) | 1);
    compress(st, block);
    return st;
}

std::array<std::uint8_t, 16> md5(std::span<const std::uint8_t> message) {
    State st = kInitial;
    std::size_t full = message.size() / 64 * 64;
    for (std::size_t i = 0; i < full; i += 64) compress(st, message.data() + i);
    // Room for two blocks, zeroed so that the gap between marker and length needs no writing.
    std::uint8_t tail[128] = {};
    const std::size_t left = message.size() - full;
    std::memcpy(tail, message.data() + full, left);
    tail[left] = 0x80;
    // Marker and 8-byte length take 9 bytes: 55 left over fill 64 exactly, while 56 need a second
    // block.
    const std::size_t tail_size = left < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(message.size()) * 8;
    // Standard MD5 ends with the bit count as 64 bits, lowest byte first.
    for (int i = 0; i < 8; ++i) tail[tail_size - 8 + i] = std::uint8_t(bits >> (8 * i));
    for (std::size_t i = 0; i < tail_size; i += 64) compress(st, tail + i);
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 4; ++i) store_u32(digest.data() + 4 * i, st[i]);
    return digest;
}

std::vector<std::uint8_t> write_container(const std::vector<Chunk>& chunks) {
    std::size_t total = kHeaderFixedSize + 4 * chunks.size();
    // Per chunk, 8 bytes for code and size plus the data rounded up to a multiple of four: 5 bytes
    // of data take 8 + 8.
    for (const auto& c : chunks) total += 8 + (c.data.size() + 3) / 4 * 4;

    // Starting from zeros fills the padding, and the checksum field until it is stamped.
    std::vector<std::uint8_t> out(total, 0);
    std::uint8_t* p = out.data();
    std::memcpy(p, "DXBC", 4);
    store_u32(p + 20, 1);
    store_u32(p + 24, std::uint32_t(total));
    store_u32(p + 28, std::uint32_t(chunks.size()));
    std::size_t offset = kHeaderFixedSize + 4 * chunks.size();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const auto& c = chunks[i];
        // Checked before the copy below, which reads four characters.
        if (c.code.size() != 4) throw std::runtime_error("chunk code must have four characters");
        const std::size_t padded = (c.data.size() + 3) / 4 * 4;
        store_u32(p + kHeaderFixedSize + 4 * i, std::uint32_t(offset));
        std::memcpy(p + offset, c.code.data(), 4);
        // The stored size includes the padding, so a 5-byte payload reads back as 8 bytes.
        store_u32(p + offset + 4, std::uint32_t(padded));
        if (!c.data.empty()) std::memcpy(p + offset + 8, c.data.data(), c.data.size());
        offset += 8 + padded;
    }
    // Has to follow the other writes, because it covers everything from byte 20 on.
    const auto sum = container_checksum(out);
    for (int i = 0; i < 4; ++i) store_u32(p + 4 + 4 * i, sum[i]);
    return out;
}

ContainerView read_container(std::span<const std::uint8_t> bytes) {
    // The size is tested first, so that the magic and the fixed fields can be read within bounds.
    if (bytes.size() < kHeaderFixedSize || std::memcmp(bytes.data(), "DXBC", 4) != 0)
        throw std::runtime_error("not a DXBC container");
    ContainerView view;
    for (int i = 0; i < 4; ++i) view.stored_checksum[i] = load_u32(bytes.data() + 4 + 4 * i);
    view.version = load_u32(bytes.data() + 20);
    view.total_size = load_u32(bytes.data() + 24);
    const std::uint32_t count = load_u32(bytes.data() + 28);
    if (view.total_size != bytes.size()) throw std::runtime_error("container size field mismatch");
    // Dividing the available room avoids the overflow that 4 * count could have, and it keeps the
    // offset table inside the input.
    if (count > (bytes.size() - kHeaderFixedSize) / 4) throw std::runtime_error("chunk count too large");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t off = load_u32(bytes.data() + kHeaderFixedSize + 4 * i);
        // The offset is compared first: the unsigned subtraction would wrap to a huge number if it
        // lay past the end.
        if (off > bytes.size() || bytes.size() - off < 8) throw std::runtime_error("chunk outside container");
        const std::size_t size = load_u32(bytes.data() + off + 4);
        if (size > bytes.size() - off - 8) throw std::runtime_error("chunk outside container");
        // The recorded offset is that of the chunk's header; its data begins 8 bytes later.
        view.chunks.push_back({std::string(reinterpret_cast<const char*>(bytes.data() + off), 4), off,
                               bytes.subspan(off + 8, size)});
    }
    return view;
}

}  // namespace velmar::dxbc
