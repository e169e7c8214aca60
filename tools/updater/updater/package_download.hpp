#pragma once
// Reading the hand-off file and downloading the package with its detached signature.
#include "updater/console.hpp"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velmar::updater {

// Largest package and signature the updater takes; a longer one is refused before it is written.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{2} << 30;
inline constexpr std::uint64_t kMaxSignatureBytes = 64 * 1024;

// Reads "dwn_url" from the JSON hand-off file, removes the file, and downloads the package's
// signature into signature_path(installer_path) and then the package into `installer_path`, files
// that must not exist yet (progress on the console). False, after "No Download Url", when the file
// holds no address. Throws on every failure: unreadable file, bad JSON, an address that is not a
// string or not https, no connection, a failed, incomplete or oversized download, an empty
// signature.
bool write_installer(std::string_view json_path, const std::filesystem::path& installer_path, Console console);

}  // namespace velmar::updater
