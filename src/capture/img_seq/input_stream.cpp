#include "capture/img_seq/input_stream.hpp"

#include <fstream>

namespace velmar::img_seq {
namespace {

class InputStream final : public IInputStream {
public:
    explicit InputStream(const std::filesystem::path& path) : file_(path, std::ios::binary) {}
    bool is_open() const { return file_.is_open(); }

    bool eof() const override { return file_.eof() || file_.peek() == std::ifstream::traits_type::eof(); }
    bool read(gsl::span<std::uint8_t> bytes) override {
        file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<std::size_t>(file_.gcount()) == bytes.size();
    }
    std::vector<std::uint8_t> read_line() override {
        const std::string line = read_line_text();
        return {line.begin(), line.end()};
    }
    std::string read_line_text() override {
        std::string line;
        std::getline(file_, line);
        return line;
    }

private:
    mutable std::ifstream file_;
};

}  // namespace

std::unique_ptr<IInputStream> open_input_stream(const std::filesystem::path& path) {
    auto stream = std::make_unique<InputStream>(path);
    if (!stream->is_open()) return nullptr;
    return stream;
}

}  // namespace velmar::img_seq
