#pragma once
// Publisher keys and detached package signatures for the updater tests.
#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::test {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

PkeyPtr make_ec_key();
PkeyPtr make_rsa_key();

// The key's public half as a PEM file.
void write_public_key(EVP_PKEY* key, const std::filesystem::path& file);

// The SHA-256 signature of `bytes` by `key`, as the publisher makes it.
std::string sign(EVP_PKEY* key, std::string_view bytes);

void write_bytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace velmar::test
