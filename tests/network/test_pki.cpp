#include "test_pki.hpp"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace velmar::test {

namespace {

int next_serial = 1;

KeyPtr make_key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("key generation failed");
    return key;
}

void add_ext(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1) throw std::runtime_error("cannot add extension");
    X509_EXTENSION_free(ext);
}

// issuer == nullptr: self-signed.
X509Ptr make_cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, bool ca, const char* san,
                  long not_before, long not_after) {
    X509Ptr x(X509_new());
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), next_serial++);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), not_before);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), not_after);
    X509_set_pubkey(x.get(), key);
    X509_NAME* name = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(x.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, issuer ? issuer : x.get(), x.get(), nullptr, nullptr, 0);
    add_ext(x.get(), &v3, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    add_ext(x.get(), &v3, NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    add_ext(x.get(), &v3, NID_subject_key_identifier, "hash");
    if (issuer) add_ext(x.get(), &v3, NID_authority_key_identifier, "keyid:always");
    if (!ca) add_ext(x.get(), &v3, NID_ext_key_usage, "serverAuth");
    if (san) add_ext(x.get(), &v3, NID_subject_alt_name, san);
    if (X509_sign(x.get(), issuer_key ? issuer_key : key, EVP_sha256()) <= 0) throw std::runtime_error("sign failed");
    return x;
}

void write_pem(const std::filesystem::path& file, std::initializer_list<X509*> certs, EVP_PKEY* key) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file.string());
    for (X509* c : certs) PEM_write_X509(f, c);
    if (key) PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

constexpr long kDay = 24 * 3600;

}  // namespace

TestPki::TestPki(const std::filesystem::path& dir) : dir_(dir), ca_file_(dir / "test_ca.pem") {
    ca_key_ = make_key();
    ca_ = make_cert(ca_key_.get(), "Velmar Test CA", nullptr, nullptr, true, nullptr, -kDay, 30 * kDay);
    write_pem(ca_file_, {ca_.get()}, nullptr);
    good = issue("127.0.0.1", "IP:127.0.0.1,IP:::1", -kDay, 30 * kDay, false);
    wrong_host = issue("wrong-host.invalid", "DNS:wrong-host.invalid", -kDay, 30 * kDay, false);
    expired = issue("127.0.0.1", "IP:127.0.0.1", -10 * kDay, -kDay, false);
    self_signed = issue("127.0.0.1", "IP:127.0.0.1", -kDay, 30 * kDay, true);
}

IssuedCert TestPki::issue(const char* cn, const char* san, long not_before, long not_after, bool self) {
    IssuedCert out;
    out.key = make_key();
    out.cert = self ? make_cert(out.key.get(), cn, nullptr, nullptr, false, san, not_before, not_after)
                    : make_cert(out.key.get(), cn, ca_.get(), ca_key_.get(), false, san, not_before, not_after);
    const std::string stem = std::to_string(next_serial);
    out.cert_file = dir_ / ("cert_" + stem + ".pem");
    out.key_file = dir_ / ("key_" + stem + ".pem");
    if (self)
        write_pem(out.cert_file, {out.cert.get()}, nullptr);
    else
        write_pem(out.cert_file, {out.cert.get(), ca_.get()}, nullptr);
    write_pem(out.key_file, {}, out.key.get());
    return out;
}

}  // namespace velmar::test
