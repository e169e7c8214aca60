/* One entry point per OpenCV function the camera source calls (platform/lazy/lazy_stubs.inc). */
#include "platform/lazy/lazy_stubs.inc"

        velmar_lazy_trampoline opencv

#define VELMAR_OPENCV_FUNCTION(library, name) velmar_lazy_stub opencv, name
#include "capture/camera/opencv_functions.def"

        .section .note.GNU-stack,"",@progbits
