#include "utils/files/file_io.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace velmar::utils {
namespace {

// Opens `path` for binary reading with exceptions on, and returns the file's size with the read
// position at the start.
std::streamsize open_sized(std::ifstream& file, const std::filesystem::path& path) {
    file.exceptions(std::ios::failbit | std::ios::badbit);
    // A directory opens and reports a huge size on some file systems: refuse it before sizing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw std::ios_base::failure("Cannot read a directory " + path.string(),
                                     std::make_error_code(std::errc::is_a_directory));
    file.open(path, std::ios::in | std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::streamsize size = file.tellg();
    file.seekg(0, std::ios::beg);
    return size;
}

[[noreturn]] void throw_write_error(const std::filesystem::path& path, int err) {
    const std::error_code code =
        err != 0 ? std::error_code(err, std::system_category()) : make_error_code(std::io_errc::stream);
    throw std::ios_base::failure("Error Writing File " + path.string(), code);
}

void write_bytes(const std::filesystem::path& path, const char* data, std::size_t size) {
    errno = 0;
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file) throw_write_error(path, errno);
    file.write(data, static_cast<std::streamsize>(size));
    file.flush();
    if (!file) throw_write_error(path, errno);
    file.close();  // buffered bytes may only fail here
    if (!file) throw_write_error(path, errno);
}

}  // namespace

std::string read_file(const char* path) {
    std::ifstream file;
    const std::streamsize size = open_sized(file, path);
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), size);
    return text;
}

std::vector<std::byte> read_file_bytes(const std::string& path) {
    std::ifstream file;
    const std::streamsize size = open_sized(file, path);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    return bytes;
}

std::string read_file_checked(const std::string& path) {
    std::ifstream file(path, std::ios::in);
    if (!file.is_open()) return {};
    std::string text;
    try {
        file.exceptions(std::ios::badbit);
        char chunk[64 * 1024];
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0)
            text.append(chunk, static_cast<std::size_t>(file.gcount()));
    } catch (const std::exception&) {
        throw std::runtime_error("Error Reading File " + path);
    }
    // Text mode: files written elsewhere end their lines with "\r\n"; a lone "\r" stays.
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') continue;
        text[out++] = text[in];
    }
    text.resize(out);
    return text;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    write_bytes(path, text.data(), text.size());
}

void write_file_span(const std::filesystem::path& path, gsl::span<const std::byte> bytes) {
    write_bytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::filesystem::path write_new_private_file(const std::filesystem::path& folder, std::string_view stem,
                                             std::string_view extension, std::string_view text) {
    std::string name = (folder / (std::string(stem) + "-XXXXXX" + std::string(extension))).string();
    const std::string pattern = name;
    // mkstemps creates the file with O_EXCL and mode 0600.
    const int fd = ::mkstemps(name.data(), static_cast<int>(extension.size()));
    if (fd < 0) throw std::runtime_error("Error Writing File " + pattern);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || written != text.size()) {
        ::unlink(name.c_str());
        throw std::runtime_error("Error Writing File " + name);
    }
    return name;
}

}  // namespace velmar::utils
