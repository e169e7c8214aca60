/* One entry point per OpenSSL function the program calls (platform/lazy/lazy_stubs.inc). */
#include "platform/lazy/lazy_stubs.inc"

        velmar_lazy_trampoline openssl

#define VELMAR_OPENSSL_FUNCTION(library, name) velmar_lazy_stub openssl, name
#include "network/openssl_functions.def"

        .section .note.GNU-stack,"",@progbits
