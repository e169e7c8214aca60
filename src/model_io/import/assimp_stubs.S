/* One entry point per Assimp function the import calls (platform/lazy/lazy_stubs.inc). */
#include "platform/lazy/lazy_stubs.inc"

        velmar_lazy_trampoline assimp

#define VELMAR_ASSIMP_FUNCTION(name) velmar_lazy_stub assimp, name
#include "model_io/import/assimp_functions.def"

        .section .note.GNU-stack,"",@progbits
