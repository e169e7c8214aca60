#pragma once
// FFmpeg's own messages (a damaged packet, a missing index) go to the "media" logger instead of
// standard error.
namespace velmar::media {

// Installs the bridge for the whole process once FFmpeg is loaded (it does not load it); later
// calls do nothing.
void route_ffmpeg_log();

}  // namespace velmar::media
