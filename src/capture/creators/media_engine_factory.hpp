#pragma once
// The back end's media assets with the standard creators registered: cameras, files, windows,
// monitors, recorded presentations and microphones; file sinks and the virtual camera.
#include "capture/creators/sparse_frame_source_creator.hpp"
#include "media/assets/media_assets.hpp"

#include <memory>

namespace velmar::vosk {

// Reads (and writes when missing) the window-capture setting while registering.
std::unique_ptr<MediaAssets> make_media_engine();

void register_source_creators(SourceCreators& creators);
void register_sink_creators(SinkCreators& creators);

// What recorded presentations are read with.
SequenceSourceFactory image_sequence_factory();

}  // namespace velmar::vosk
