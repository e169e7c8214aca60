#pragma once
// The DXBC container: chunk list in, sealed bytes out (and back, for checks).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmar::dxbc {

inline constexpr std::size_t kHeaderFixedSize = 32;  // magic, checksum, version, size, count

struct Chunk {
    std::string code;  // four characters, e.g. "RDEF"
    std::vector<std::uint8_t> data;
};

// The container checksum over bytes 20..end (MD5's compression with the container's padding),
// as the four state words that the header stores at offset 4.
std::array<std::uint32_t, 4> container_checksum(std::span<const std::uint8_t> container);

// Plain MD5 of a message (RFC 1321), built on the same compression function.
std::array<std::uint8_t, 16> md5(std::span<const std::uint8_t> message);

// Header, chunk table and chunks, payloads padded to 4 bytes, checksum written.
std::vector<std::uint8_t> write_container(const std::vector<Chunk>& chunks);

struct ChunkView {
    std::string code;
    std::size_t offset = 0;  // of the chunk's 8-byte head
    std::span<const std::uint8_t> data;
};

struct ContainerView {
    std::array<std::uint32_t, 4> stored_checksum{};
    std::uint32_t version = 0;
    std::uint32_t total_size = 0;
    std::vector<ChunkView> chunks;
};

// Splits a container into its chunks; throws std::runtime_error when the layout is broken
// (bad magic, sizes or offsets outside the bytes). The checksum is read, not checked.
ContainerView read_container(std::span<const std::uint8_t> bytes);

}  // namespace velmar::dxbc
