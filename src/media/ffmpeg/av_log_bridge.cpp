/*
 * Sends FFmpeg's log to the media logger. route_ffmpeg_log arranges, once per process, for the
 * callback to be installed when the libraries load; on_av_log then filters messages, gathers
 * pieces into lines and logs them.
 */
#include "media/ffmpeg/av_log_bridge.hpp"

#include "media/core/media_logger.hpp"
#include "platform/av/av_libraries.hpp"

extern "C" {
#include <libavutil/log.h>
}

#include <spdlog/spdlog.h>

#include <cstdarg>
#include <mutex>
#include <string>

namespace velmar::media {

namespace {

// FFmpeg's numbers rise as severity falls, so the first bound that fits decides: AV_LOG_PANIC
// becomes critical, AV_LOG_VERBOSE debug.
spdlog::level::level_enum level_of(int av_level) {
    if (av_level <= AV_LOG_FATAL) return spdlog::level::critical;
    if (av_level <= AV_LOG_ERROR) return spdlog::level::err;
    if (av_level <= AV_LOG_WARNING) return spdlog::level::warn;
    if (av_level <= AV_LOG_INFO) return spdlog::level::info;
    if (av_level <= AV_LOG_DEBUG) return spdlog::level::debug;
    return spdlog::level::trace;
}

void on_av_log(void* context, int av_level, const char* format, va_list args) {
    // FFmpeg applies its level setting in its default callback, not before calling a custom one,
    // so the check is repeated here.
    if (av_level > av_log_get_level()) return;
    const auto logger = media_logger();
    const auto level = level_of(av_level);
    if (!logger->should_log(level)) return;
    // FFmpeg may send one line in pieces; each thread gathers its own until the newline.
    thread_local std::string pending;
    // Carried from call to call, so that the context prefix appears at the start of a line and not
    // before each piece.
    thread_local int print_prefix = 1;
    char piece[1024];
    av_log_format_line2(context, av_level, format, args, piece, sizeof(piece), &print_prefix);
    pending += piece;
    if (pending.empty() || pending.back() != '\n') return;
    while (!pending.empty() && (pending.back() == '\n' || pending.back() == '\r')) pending.pop_back();
    // The line is logged at the level of the piece that completed it.
    if (!pending.empty()) logger->log(level, "FFmpeg: {}", pending);
    pending.clear();
}

}  // namespace

void route_ffmpeg_log() {
    static std::once_flag once;
    // Not a reason to open the libraries: set when they open.
    std::call_once(once, [] { av::when_loaded([] { av_log_set_callback(&on_av_log); }); });
}

}  // namespace velmar::media
