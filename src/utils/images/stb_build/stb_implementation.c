/* stb_image and stb_image_write compiled with the build's own flags. The instrumented builds (fuzz
 * and sanitizers) use this in place of Debian's uninstrumented libstb, so that a fault inside the
 * decoders is reported where it happens. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
