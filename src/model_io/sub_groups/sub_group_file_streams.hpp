#pragma once
// The sub-group stream over a file, for the back end's export and import commands.
#include "model_io/sub_groups/sub_group_stream.hpp"
#include "utils/files/atomic_file.hpp"

#include <filesystem>
#include <fstream>
#include <memory>

namespace velmar::vosk {

namespace detail {
// Made before the adapter base that reads or writes it.
template <class File>
struct FileHolder {
    File file;
};
}  // namespace detail

// Written beside the file and renamed over it by `finish`, so a failed export leaves the previous
// file as it was. Not open when the file beside it cannot be created.
class OutputStream final : public utils::writer::IOutputStream {
public:
    explicit OutputStream(const std::filesystem::path& path);

    bool is_open() const { return file_ != nullptr; }
    // A failed write throws std::runtime_error "Error Writing File {}: {}".
    bool write(std::string_view text) override { return file_->write(text); }
    bool write(gsl::span<const std::byte> bytes) override { return file_->write(bytes); }
    // Puts the written file in place; false (logged) when not every byte reached it.
    bool finish();

private:
    std::unique_ptr<utils::AtomicFileWriter> file_;
};

// Binary. A read error counts as the end of the input, so a reader's loop always ends.
class InputStream final : private detail::FileHolder<std::ifstream>, public engine::sub_group::StdInputStream {
public:
    explicit InputStream(const std::filesystem::path& path);
    ~InputStream() override;

    bool is_open() const { return file.is_open(); }
};

}  // namespace velmar::vosk
