#pragma once
// The package's detached signature: SHA-256 signed with the publisher's RSA or EC key.
#include <filesystem>
#include <stdexcept>

namespace velmar::updater {

class SignatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the signature of `package` is kept: beside it, with ".sig" added to its name.
std::filesystem::path signature_path(const std::filesystem::path& package);

// Checks that `signature` is the signature of the bytes of `package` by the key in
// `trusted_publisher` (a PEM public key or certificate). Throws SignatureError with the reason
// when it is not, or when any of the three files cannot be read.
void verify_package_signature(const std::filesystem::path& package, const std::filesystem::path& signature,
                              const std::filesystem::path& trusted_publisher);

}  // namespace velmar::updater
