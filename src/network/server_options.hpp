#pragma once
// What the HTTP server binds to and how much of a client it will read.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmar::network {

struct ServerOptions {
    std::string address = "0.0.0.0";                 // IPv4 address to listen on
    std::uint32_t header_limit = 8192;                 // request header bytes; more: 431
    std::uint64_t body_limit = 1024 * 1024;            // request body bytes; more: 413
    std::chrono::milliseconds idle_timeout{30'000};    // for reading a request, and for writing the reply
    unsigned threads = 1;                              // threads inside run(); a handler that waits holds one
    // Connections served at once; the rest wait in the system's backlog. Never more than a quarter
    // of the process's file limit, so a crowd of idle clients cannot take every descriptor.
    std::size_t max_sessions = 256;
};

}  // namespace velmar::network
