#pragma once
// Trust decision of the TLS client: OpenSSL's own verification, with a second look at chains it
// could not complete against the system store and the file named by SSL_CERT_FILE.
#include <openssl/x509.h>

namespace velmar::network::client {

// OpenSSL verify callback. Accepts what OpenSSL accepts; for an untrusted self-signed or
// incomplete chain (errors 18, 19, 20) it accepts only when chain_trusted_by_system_store does.
int verify_with_system_store(int preverify_ok, X509_STORE_CTX* ctx);

// Verifies the peer's chain in `ctx` again, with the same parameters (purpose, host name, time),
// against the system trust store plus the file named by SSL_CERT_FILE when that is set.
bool chain_trusted_by_system_store(X509_STORE_CTX* ctx);

}  // namespace velmar::network::client
