#pragma once
// Byte output over a standard stream, whether it writes a file or memory.
#include <gsl/span>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string_view>

namespace velmar::utils::writer {

// Both overloads write the bytes unchanged and return false once the stream has failed.
class IOutputStream {
public:
    virtual ~IOutputStream() = default;
    virtual bool write(std::string_view text) = 0;
    virtual bool write(gsl::span<const std::byte> bytes) = 0;
};

// Over a stream that the caller owns and keeps alive.
class OutputStream final : public IOutputStream {
public:
    explicit OutputStream(std::ostream& out) : out_(out) {}

    bool write(std::string_view text) override;
    bool write(gsl::span<const std::byte> bytes) override;

private:
    std::ostream& out_;
};

std::unique_ptr<OutputStream> make_output_stream(std::ostream& out);

}  // namespace velmar::utils::writer
