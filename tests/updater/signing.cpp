/*
 * Makes fresh key pairs, signs byte strings with them and writes keys and bytes to files, so the
 * tests can play the publisher without stored keys. Failures throw, so a broken setup is not
 * mistaken for a refused signature.
 */
#include "signing.hpp"

#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace velmar::test {

PkeyPtr make_ec_key() {
    PkeyPtr key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("EC key generation failed");
    return key;
}

PkeyPtr make_rsa_key() {
    PkeyPtr key(EVP_RSA_gen(2048));
    if (!key) throw std::runtime_error("RSA key generation failed");
    return key;
}

void write_public_key(EVP_PKEY* key, const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file.string());
    const int ok = PEM_write_PUBKEY(f, key);
    // Closed before the result is checked, so the handle is released on failure too.
    std::fclose(f);
    if (ok != 1) throw std::runtime_error("cannot write public key");
}

std::string sign(EVP_PKEY* key, std::string_view bytes) {
    // Signing takes two calls: with a null buffer the first only reports the largest possible
    // size, and the second fills the buffer.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, data, bytes.size()) != 1)
        throw std::runtime_error("signing failed");
    std::string sig(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size, data, bytes.size()) != 1)
        throw std::runtime_error("signing failed");
    // An EC signature is often shorter than that maximum, and leftover zero bytes would become
    // part of the signature file.
    sig.resize(size);
    return sig;
}

void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace velmar::test
