#pragma once
// Whole-file reading and writing on the calling thread.
#include <gsl/span>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::utils {

// Every byte of the file. Throws std::ios_base::failure when it cannot be opened or read.
std::string read_file(const char* path);

// The file's text with "\r\n" line ends turned into "\n". A file that cannot be opened gives an
// empty string; an error while reading throws std::runtime_error "Error Reading File <path>".
std::string read_file_checked(const std::string& path);

// As read_file, as bytes.
std::vector<std::byte> read_file_bytes(const std::string& path);

// Creates or truncates the file and writes the bytes unchanged. Throws std::ios_base::failure
// "Error Writing File <path>" when the file cannot be opened, written, flushed or closed.
void write_file(const std::filesystem::path& path, std::string_view text);
void write_file_span(const std::filesystem::path& path, gsl::span<const std::byte> bytes);

// Writes `text` to a new file in `folder` named <stem>-XXXXXX<extension> (a name no file had),
// created exclusively with mode 0600 so no other user can read, plant or swap it. Returns its
// path; throws std::runtime_error "Error Writing File <pattern>" on failure (nothing is left).
std::filesystem::path write_new_private_file(const std::filesystem::path& folder, std::string_view stem,
                                             std::string_view extension, std::string_view text);

}  // namespace velmar::utils
