#pragma once
// A folder as one fuzz input: entries of a one-byte name length, the name (a relative path with
// '/' between its parts), a four-byte little-endian size and that many bytes. A size past the end
// takes what is left; names that would leave the folder are skipped.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmar::test {

// Every file under `folder`, in name order.
std::string pack_folder(const std::filesystem::path& folder);

// Writes the entries into `folder`, which must exist and be empty. Entries that cannot be written
// (a name clashing with a folder) are skipped.
void unpack_folder(std::string_view bytes, const std::filesystem::path& folder);

}  // namespace velmar::test
