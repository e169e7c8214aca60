#include "utils/files/output_stream.hpp"

namespace velmar::utils::writer {

bool OutputStream::write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return !out_.fail();
}

bool OutputStream::write(gsl::span<const std::byte> bytes) {
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !out_.fail();
}

std::unique_ptr<OutputStream> make_output_stream(std::ostream& out) {
    return std::make_unique<OutputStream>(out);
}

}  // namespace velmar::utils::writer
