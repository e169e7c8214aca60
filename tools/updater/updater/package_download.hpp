#pragma once
// Reading the hand-off file and downloading the package with its detached signature.
#include "updater/console.hpp"

#include <filesystem>
#include <string_view>

namespace velmar::updater {

// Reads "dwn_url" from the JSON hand-off file and downloads the package into `installer_path`, a
// file that must not exist yet (progress on the console) and its signature into signature_path(installer_path). False, after
// "No Download Url", when the file holds no address. Throws on every failure: unreadable file,
// bad JSON, an address that is not a string, no connection, a failed or incomplete download.
bool write_installer(std::string_view json_path, const std::filesystem::path& installer_path, Console console);

}  // namespace velmar::updater
