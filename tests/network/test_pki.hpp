#pragma once
// A throw-away certificate authority and server certificates, written as PEM files.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

namespace velmar::test {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

struct IssuedCert {
    X509Ptr cert;
    KeyPtr key;
    std::filesystem::path cert_file;  // leaf followed by the CA
    std::filesystem::path key_file;
};

class TestPki {
public:
    explicit TestPki(const std::filesystem::path& dir);

    const std::filesystem::path& ca_file() const { return ca_file_; }
    X509* ca() const { return ca_.get(); }

    IssuedCert good;        // for IP 127.0.0.1 and ::1, valid now
    IssuedCert wrong_host;  // for DNS wrong-host.invalid only
    IssuedCert expired;     // for IP 127.0.0.1, expired yesterday
    IssuedCert self_signed; // for IP 127.0.0.1, signed by itself

private:
    IssuedCert issue(const char* cn, const char* san, long not_before, long not_after, bool self);

    std::filesystem::path dir_;
    std::filesystem::path ca_file_;
    X509Ptr ca_;
    KeyPtr ca_key_;
};

}  // namespace velmar::test
