#pragma once
// Byte and line input of an image-sequence file.
#include <gsl/span>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmar::img_seq {

class IInputStream {
public:
    virtual ~IInputStream() = default;
    virtual bool eof() const = 0;
    // Fills `bytes`; false when the data ended first (what was there is in `bytes`).
    virtual bool read(gsl::span<std::uint8_t> bytes) = 0;
    // The bytes up to the next line feed, which is dropped.
    virtual std::vector<std::uint8_t> read_line() = 0;
    virtual std::string read_line_text() = 0;
};

// The file at `path` read raw; null when it cannot be opened.
std::unique_ptr<IInputStream> open_input_stream(const std::filesystem::path& path);
// The same over bytes already in memory.
std::unique_ptr<IInputStream> memory_input_stream(std::string bytes);

}  // namespace velmar::img_seq
