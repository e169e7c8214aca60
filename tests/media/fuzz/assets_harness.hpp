#pragma once
// Feeds arbitrary bytes to the readers of a workspace's "media_assets" tables: up to four JSON
// documents separated by NUL bytes, read as "sources.json", "sinks.json", "players.json" and
// "streamers.json" with the fake creators; the first is also read as a properties text.
// Refusals are exceptions or false, caught here; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_media_assets_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
