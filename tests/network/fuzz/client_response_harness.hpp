#pragma once
// Feeds arbitrary bytes to the HTTP client's response reading: a loopback peer answers every
// request with the bytes and closes, and the client reads them as a plain GET and as a download.
// The client reports a bad response as an empty body or false; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void read_client_response_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
