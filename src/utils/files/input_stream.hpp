#pragma once
// Byte and line input over a standard stream, whether it reads a file or memory.
#include <gsl/span>

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace velmar::utils::reader {

// Lines end at a line feed; a carriage return before it stays part of the line.
class IInputStream {
public:
    virtual ~IInputStream() = default;
    virtual bool eof() = 0;
    // Fills the span and sets the read position back; false when fewer bytes are left, and the
    // stream is then left as it was.
    virtual bool peek(gsl::span<std::byte> out) = 0;
    virtual std::vector<std::byte> peek_line_bytes() = 0;
    virtual std::string peek_line() = 0;
    // Fills the span; false when the stream could not supply every byte.
    virtual bool read(gsl::span<std::byte> out) = 0;
    virtual std::vector<std::byte> read_line_bytes() = 0;
    virtual std::string read_line() = 0;
};

// Over a stream that the caller owns and keeps alive.
class InputStream final : public IInputStream {
public:
    explicit InputStream(std::istream& in) : in_(in) {}

    // Also true once a read has failed without reaching the end (a device error): no further read
    // can deliver.
    bool eof() override;
    bool peek(gsl::span<std::byte> out) override;
    std::vector<std::byte> peek_line_bytes() override;
    std::string peek_line() override;
    bool read(gsl::span<std::byte> out) override;
    std::vector<std::byte> read_line_bytes() override;
    std::string read_line() override;

private:
    std::istream& in_;
};

std::unique_ptr<InputStream> make_input_stream(std::istream& in);

}  // namespace velmar::utils::reader
