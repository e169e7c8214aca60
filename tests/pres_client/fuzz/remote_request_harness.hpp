#pragma once
// Feeds arbitrary bytes to the phone remote's request handling: the bytes are parsed as the
// server parses a request (its header and body limits), then handed to a base controller with one
// open connection. A target starting "/@" names that connection, so the fuzzer reaches its routes
// without guessing its random id. The server answers an exception with an error status, so they
// are caught here; anything else is a fault.
#include <cstddef>
#include <cstdint>

namespace velmar::test {

void handle_remote_request_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
