#include "capture/recording/record_filter.hpp"

namespace velmar::vosk {

RecordFilter::RecordFilter(const std::shared_ptr<media::IMediaStreamer>& streamer, RecordingConfig config)
    // The camera's picture keeps its aspect in the profile's frame (bars, not a stretch).
    : backend::VideoWriteSink(streamer->video_sink(), config.video.dimension,
                              backend::tex_utils::TextureCopyPass::Fit::keep_aspect),
      backend::IPipeFilter(record_filter_name),
      config_(std::move(config)),
      streamer_(streamer) {}

void RecordFilter::write_texture(const std::shared_ptr<backend::Texture>& texture) {
    // Held for the hand-off, so the sink cannot go while a frame is pushed into it.
    const auto alive = streamer_.lock();
    if (!alive) return;
    if (alive->is_stopped()) return handoff_.release();
    backend::VideoWriteSink::write_texture(texture);
}

}  // namespace velmar::vosk
