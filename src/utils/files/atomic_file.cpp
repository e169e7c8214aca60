#include "utils/files/atomic_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace velmar::utils {

namespace {

constexpr std::size_t buffer_size = 1U << 20;

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::string_view temp_suffix)
    : target_(std::move(target)), temp_(target_.string().append(temp_suffix)) {
    // Made anew and never through a link someone left in the folder: what stands at the name (a
    // file from a save cut short, a planted link) is removed first, not written through.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fd_ = ::open(temp_.c_str(), flags, 0644);
    if (fd_ < 0 && errno == EEXIST && ::unlink(temp_.c_str()) == 0) fd_ = ::open(temp_.c_str(), flags, 0644);
    if (fd_ < 0) {
        throw std::runtime_error(fmt::format("Cannot Create File {}: {}", temp_.string(), std::strerror(errno)));
    }
    buffer_.reserve(buffer_size);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFileWriter::fail(const char* what, int error) {
    throw std::runtime_error(fmt::format("Error Writing File {}: {} ({})", temp_.string(), std::strerror(error), what));
}

void AtomicFileWriter::write_all(const char* data, std::size_t left) {
    while (left > 0) {
        const auto written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void AtomicFileWriter::flush_buffer() {
    write_all(buffer_.data(), buffer_.size());
    buffer_.clear();
}

bool AtomicFileWriter::write(std::string_view text) {
    return write(gsl::as_bytes(gsl::span<const char>(text.data(), text.size())));
}

bool AtomicFileWriter::write(gsl::span<const std::byte> bytes) {
    if (fd_ < 0) fail("closed", EBADF);
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    if (buffer_.size() + bytes.size() > buffer_size) {
        flush_buffer();
        if (bytes.size() >= buffer_size) {
            write_all(data, bytes.size());
            return true;
        }
    }
    buffer_.insert(buffer_.end(), data, data + bytes.size());
    return true;
}

void AtomicFileWriter::finish() {
    if (fd_ < 0) fail("closed", EBADF);
    flush_buffer();
    if (::fsync(fd_) != 0) fail("sync", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("close", errno);
}

void AtomicFileWriter::commit() {
    if (fd_ >= 0) finish();
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        throw std::runtime_error(
            fmt::format("Cannot Replace File {}: {}", target_.string(), std::strerror(errno)));
    }
    committed_ = true;
    sync_folder(target_.parent_path());
}

}  // namespace velmar::utils
