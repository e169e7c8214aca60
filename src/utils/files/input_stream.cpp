#include "utils/files/input_stream.hpp"

namespace velmar::utils::reader {
namespace {

// Remembers the read position of a good, seekable stream and puts the stream back there, in its
// good state, when it goes: a peek that runs into the end must not leave the stream failed.
class Rewind {
public:
    explicit Rewind(std::istream& in)
        : in_(in), pos_(in.good() ? in.tellg() : std::istream::pos_type(-1)) {}
    ~Rewind() {
        if (!armed()) return;
        in_.clear();
        in_.seekg(pos_);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

    bool armed() const { return pos_ != std::istream::pos_type(-1); }

private:
    std::istream& in_;
    std::istream::pos_type pos_;
};

std::vector<std::byte> to_bytes(const std::string& line) {
    const auto* first = reinterpret_cast<const std::byte*>(line.data());
    return {first, first + line.size()};
}

}  // namespace

// A stream that failed (a read error) delivers nothing more: to the loops that read to the end it
// has ended.
bool InputStream::eof() { return in_.eof() || in_.fail(); }

bool InputStream::read(gsl::span<std::byte> out) {
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return !in_.fail();
}

std::string InputStream::read_line() {
    std::string line;
    std::getline(in_, line, in_.widen('\n'));
    return line;
}

std::vector<std::byte> InputStream::read_line_bytes() { return to_bytes(read_line()); }

bool InputStream::peek(gsl::span<std::byte> out) {
    Rewind rewind(in_);
    return rewind.armed() && read(out);
}

std::string InputStream::peek_line() {
    Rewind rewind(in_);
    if (!rewind.armed()) return {};
    return read_line();
}

std::vector<std::byte> InputStream::peek_line_bytes() { return to_bytes(peek_line()); }

std::unique_ptr<InputStream> make_input_stream(std::istream& in) {
    return std::make_unique<InputStream>(in);
}

}  // namespace velmar::utils::reader
