#pragma once
// FFmpeg's libraries (libavformat, libavcodec, libavutil, libswscale, libswresample), opened on
// the first call of one of their functions instead of at start: with their own dependencies they
// are more than half of the program's shared libraries, and every library the process has makes
// each later symbol look-up (the GL driver's among them) slower.

namespace velmar::av {

// Opens the libraries and binds every FFmpeg function the program calls; the first call of any
// of them does this itself. Throws std::runtime_error "Media Libraries Not Available: {reason}"
// when one cannot be opened or lacks a function (again on every later try).
void load_libraries();
bool libraries_loaded();
// Runs `hook` once the libraries are loaded: at once when they are, else right after they load,
// before the call that loads them goes on.
void when_loaded(void (*hook)());

}  // namespace velmar::av
