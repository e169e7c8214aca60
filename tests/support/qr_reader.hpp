#pragma once
// Reading a QR code off a picture the way a phone does, with Debian's zbarimg (zbar-tools); the
// picture is taken as it is, never inverted.
#include <filesystem>
#include <string>

namespace velmar::test {

// The decoded text of the one code in the PNG, or empty when zbarimg finds none.
std::string read_qr_code(const std::filesystem::path& png);

}  // namespace velmar::test
