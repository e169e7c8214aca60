#include "platform/av/av_libraries.hpp"

#include "platform/lazy/lazy_libraries.hpp"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
}

#include <string>

namespace {

enum AvLibrary { util, resample, codecs, formats, scale };

constexpr velmar::lazy::Function av_functions[] = {
#define VELMAR_AV_FUNCTION(library, name) {library, #name},
#include "platform/av/av_functions.def"
#undef VELMAR_AV_FUNCTION
};

}  // namespace

VELMAR_LAZY_LIBRARIES(av, "Media Libraries", "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
                      "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
                      "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                      "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
                      "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR))

namespace velmar::av {

void load_libraries() { av_libraries().load(); }

bool libraries_loaded() { return av_libraries().loaded(); }

void when_loaded(void (*hook)()) { av_libraries().when_loaded(hook); }

}  // namespace velmar::av
