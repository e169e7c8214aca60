#pragma once
// The sub-group stream over a file, for the back end's export and import commands.
#include "model_io/sub_group_stream.hpp"

#include <filesystem>
#include <fstream>

namespace velmar::vosk {

namespace detail {
// Made before the adapter base that reads or writes it.
template <class File>
struct FileHolder {
    File file;
};
}  // namespace detail

// Created, or truncated when it exists; binary.
class OutputStream final : private detail::FileHolder<std::ofstream>, public engine::sub_group::StdOutputStream {
public:
    explicit OutputStream(const std::filesystem::path& path);
    ~OutputStream() override;

    bool is_open() const { return file.is_open(); }
    // Flushes and closes; false when any byte could not be written.
    bool finish();
};

// Binary. A read error counts as the end of the input, so a reader's loop always ends.
class InputStream final : private detail::FileHolder<std::ifstream>, public engine::sub_group::StdInputStream {
public:
    explicit InputStream(const std::filesystem::path& path);
    ~InputStream() override;

    bool is_open() const { return file.is_open(); }
    bool eof() override { return file.eof() || file.bad(); }
};

}  // namespace velmar::vosk
