/*
 * Assembles the media assets by filling their two creator lists, one for sources and one for
 * sinks. The creators are built with their default back ends, except that the window creator gets
 * the capture setting and the sparse-frame creator gets the image-sequence factory.
 */
#include "capture/creators/media_engine_factory.hpp"

#include "capture/creators/camera_source_creator.hpp"
#include "capture/creators/file_sink_creator.hpp"
#include "capture/creators/screen_source_creators.hpp"
#include "capture/img_seq/image_sequence_source.hpp"
#include "media/creators/audio_mic_source.hpp"
#include "media/creators/file_source_creator.hpp"
#include "media/creators/window_capture_setting.hpp"

#include <stdexcept>

namespace velmar::vosk {

SequenceSourceFactory image_sequence_factory() {
    // The return type is spelled out so that the result is converted to the interface pointer
    // SequenceSourceFactory expects.
    return [](const std::filesystem::path& path) -> std::shared_ptr<media::IMediaSource> {
        return img_seq::make_image_sequence_source(path);
    };
}

// Appends without looking at what the list holds, so a second call on the same list would register
// every creator twice.
void register_source_creators(SourceCreators& creators) {
    creators.push_back(std::make_unique<CamSourceCreator>());
    creators.push_back(std::make_unique<FileSourceCreator>());
    creators.push_back(std::make_unique<WindowSourceCreator>(read_window_capture_setting()));
    creators.push_back(std::make_unique<MonitorSourceCreator>());
    creators.push_back(std::make_unique<SparseFrameSourceCreator>(image_sequence_factory()));
    creators.push_back(std::make_unique<AudioMicSource>());
}

void register_sink_creators(SinkCreators& creators) {
    creators.push_back(std::make_unique<FileSinkCreator>());
    creators.push_back(std::make_unique<VCamSink>());
}

// The lists live inside the returned assets, so the caller owns the creators along with them.
std::unique_ptr<MediaAssets> make_media_engine() {
    auto assets = std::make_unique<MediaAssets>();
    register_source_creators(assets->source_creators);
    register_sink_creators(assets->sink_creators);
    return assets;
}

}  // namespace velmar::vosk
