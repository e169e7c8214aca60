/* One entry point per FFmpeg function the program calls (platform/lazy/lazy_stubs.inc). */
#include "platform/lazy/lazy_stubs.inc"

        velmar_lazy_trampoline av

#define VELMAR_AV_FUNCTION(library, name) velmar_lazy_stub av, name
#include "platform/av/av_functions.def"

        .section .note.GNU-stack,"",@progbits
