#pragma once
// A file written beside its final path and renamed into place only once every byte reached the
// file system, so a failed or interrupted save leaves the previous file as it was.
#include "utils/files/output_stream.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

namespace velmar::utils {

class AtomicFileWriter final : public utils::writer::IOutputStream {
public:
    // Creates (or truncates) "<target><temp_suffix>"; throws std::runtime_error "Cannot Create File {}: {}".
    explicit AtomicFileWriter(std::filesystem::path target, std::string_view temp_suffix = ".tmp");
    // Removes the temporary file unless it was committed.
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Buffered; a failed write throws std::runtime_error "Error Writing File {}: {}" rather than
    // returning false.
    bool write(std::string_view text) override;
    bool write(gsl::span<const std::byte> bytes) override;

    // Writes what is buffered, syncs and closes; the same error on failure.
    void finish();
    // Renames the finished file over the target and syncs the folder.
    void commit();

    const std::filesystem::path& temp_path() const { return temp_; }

private:
    void flush_buffer();
    void write_all(const char* data, std::size_t size);
    [[noreturn]] void fail(const char* what, int error);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::vector<char> buffer_;
};

}  // namespace velmar::utils
