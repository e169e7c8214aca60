#include "capture/img_seq/input_stream.hpp"

#include <fstream>
#include <sstream>

namespace velmar::img_seq {
namespace {

class InputStream final : public IInputStream {
public:
    explicit InputStream(std::unique_ptr<std::istream> file) : owned_(std::move(file)), file_(*owned_) {}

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
    std::unique_ptr<std::istream> owned_;
    std::istream& file_;
};

}  // namespace

std::unique_ptr<IInputStream> open_input_stream(const std::filesystem::path& path) {
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open()) return nullptr;
    return std::make_unique<InputStream>(std::move(file));
}

std::unique_ptr<IInputStream> memory_input_stream(std::string bytes) {
    return std::make_unique<InputStream>(std::make_unique<std::istringstream>(std::move(bytes)));
}

}  // namespace velmar::img_seq
