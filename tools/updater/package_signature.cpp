/*
 * Checks a package against its detached signature and a publisher key. verify_package_signature
 * loads the key, then the signature, and streams the package through one digest context. A normal
 * return is the only sign of success; an unreadable file, an unusable key or a mismatch is thrown
 * as SignatureError.
 */
#include "updater/package_signature.hpp"

#include "utils/files/file_io.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <vector>

namespace velmar::updater {

namespace fs = std::filesystem;

namespace {

// OpenSSL objects freed by their own free function.
template <auto Free>
struct OsslFree {
    template <class T>
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OsslFree<&EVP_PKEY_free>>;

std::string read_or_fail(const fs::path& path, const char* what) {
    try {
        return utils::read_file(path.c_str());
    } catch (const std::ios_base::failure&) {
        throw SignatureError(std::string(what) + " Not Readable " + path.string());
    }
}

// A PEM public key, or the key of the first PEM certificate.
KeyPtr load_publisher_key(const fs::path& file) {
    const std::string pem = read_or_fail(file, "Trusted Publisher");
    // The BIO reads straight from `pem` without copying it, so `pem` must outlive it.
    std::unique_ptr<BIO, OsslFree<&BIO_free>> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key) {
        // The failed attempt has consumed the first BIO; a new one starts again at the beginning
        // of the text.
        bio.reset(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
        std::unique_ptr<X509, OsslFree<&X509_free>> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        // X509_get_pubkey returns a reference of its own, so the key stays valid after the
        // certificate is freed.
        if (cert) key.reset(X509_get_pubkey(cert.get()));
    }
    if (!key) throw SignatureError("No Trusted Publisher Key In " + file.string());
    return key;
}

}  // namespace

fs::path signature_path(const fs::path& package) {
    fs::path sig = package;
    sig += ".sig";
    return sig;
}

void verify_package_signature(const fs::path& package, const fs::path& signature, const fs::path& trusted_publisher) {
    const KeyPtr key = load_publisher_key(trusted_publisher);
    const std::string sig = read_or_fail(signature, "Package Signature");
    if (sig.empty()) throw SignatureError("Package Signature Empty " + signature.string());

    std::unique_ptr<EVP_MD_CTX, OsslFree<&EVP_MD_CTX_free>> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        throw SignatureError("Trusted Publisher Key Not Usable " + trusted_publisher.string());

    // Packages can be large: hash the file in pieces instead of reading it whole.
    std::ifstream in(package, std::ios::in | std::ios::binary);
    if (!in) throw SignatureError("Package Not Readable " + package.string());
    std::vector<char> buffer(256 * 1024);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read is usually short and sets failbit, yet its bytes count: 600 KiB arrives as
        // 256, 256 and 88.
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n != 0 && EVP_DigestVerifyUpdate(ctx.get(), buffer.data(), n) != 1)
            throw SignatureError("Package Not Readable " + package.string());
    }
    // The loop ends on any stream failure; badbit tells a real read error from the end of the
    // file.
    if (in.bad()) throw SignatureError("Package Not Readable " + package.string());

    const int verdict = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size());
    // OpenSSL returns 0 for a mismatch and may return a negative value for other errors, so only 1
    // is accepted.
    if (verdict != 1) throw SignatureError("Package Signature Not Valid " + package.string());
}

}  // namespace velmar::updater
