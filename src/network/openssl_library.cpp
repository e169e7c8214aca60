// OpenSSL is opened on the first TLS or certificate call (the update check, a download), not at start.
#include "platform/lazy/lazy_libraries.hpp"

#include <openssl/opensslv.h>

#include <string>

namespace {

enum OpenSslLibrary { libssl, libcrypto };

constexpr velmar::lazy::Function openssl_functions[] = {
#define VELMAR_OPENSSL_FUNCTION(library, name) {library, #name},
#include "network/openssl_functions.def"
#undef VELMAR_OPENSSL_FUNCTION
};

}  // namespace

VELMAR_LAZY_LIBRARIES(openssl, "OpenSSL", "libssl.so." + std::to_string(OPENSSL_VERSION_MAJOR),
                      "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR))
