#include "network/tls_verify.hpp"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <memory>

namespace velmar::network::client {

namespace {

struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct StoreCtxFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }
};

// The system bundle and hashed folder (not their environment overrides), plus SSL_CERT_FILE.
std::unique_ptr<X509_STORE, StoreFree> make_system_store() {
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store) return store;
    // A missing location is not an error here; whatever loads is the store.
    X509_STORE_load_file(store.get(), X509_get_default_cert_file());
    X509_STORE_load_path(store.get(), X509_get_default_cert_dir());
    if (const char* extra = std::getenv(X509_get_default_cert_file_env()); extra && *extra)
        X509_STORE_load_file(store.get(), extra);
    return store;
}

}  // namespace

bool chain_trusted_by_system_store(X509_STORE_CTX* ctx) {
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    if (!leaf) return false;

    // Keep OpenSSL's error queue as the handshake left it: the TLS layer reads it afterwards.
    ERR_set_mark();
    bool trusted = false;
    auto store = make_system_store();
    std::unique_ptr<STACK_OF(X509), StackFree> untrusted(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, StoreCtxFree> check(X509_STORE_CTX_new());
    if (store && untrusted && check) {
        bool filled = true;
        for (STACK_OF(X509)* from : {X509_STORE_CTX_get0_chain(ctx), X509_STORE_CTX_get0_untrusted(ctx)}) {
            if (!from) continue;
            for (int i = 0; i < sk_X509_num(from) && filled; ++i) {
                X509* cert = sk_X509_value(from, i);
                if (cert != leaf) filled = sk_X509_push(untrusted.get(), cert) > 0;
            }
        }
        if (filled && X509_STORE_CTX_init(check.get(), store.get(), leaf, untrusted.get()) == 1 &&
            X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(check.get()), X509_STORE_CTX_get0_param(ctx)) == 1 &&
            X509_STORE_CTX_set_purpose(check.get(), X509_PURPOSE_SSL_SERVER) == 1) {
            trusted = X509_verify_cert(check.get()) == 1;
        }
    }
    ERR_pop_to_mark();
    return trusted;
}

int verify_with_system_store(int preverify_ok, X509_STORE_CTX* ctx) {
    if (preverify_ok == 1) return 1;
    switch (X509_STORE_CTX_get_error(ctx)) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        break;
    default:
        return 0;  // expiry, bad signature, host-name mismatch, ...: final
    }
    if (!chain_trusted_by_system_store(ctx)) return 0;
    X509_STORE_CTX_set_error(ctx, X509_V_OK);
    return 1;
}

}  // namespace velmar::network::client
