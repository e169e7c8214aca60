#pragma once
// The recording tasks' view of the media engine: its sink creators in registration order and the
// back end's streamer store.
#include "app/recorder_media.hpp"
#include "media/assets/media_assets.hpp"
#include "media/assets/streamer_store.hpp"

namespace velmar::vosk {

class EngineRecorderMedia final : public IRecorderMedia {
public:
    // Both must outlive the adapter.
    EngineRecorderMedia(MediaAssets& media, assets::IStreamerStore& streamers) : media_(media), streamers_(streamers) {}

    std::vector<std::string> sink_creator_names() override;
    // std::out_of_range for a creator index that is not registered.
    bool owns_config(std::size_t creator, std::string_view config) override;
    // A creator's refusal is logged and gives no sink.
    MadeSink create_sink(std::size_t creator, std::string_view config, std::string_view name) override;
    std::shared_ptr<media::IMediaStreamer> create_streamer(const std::shared_ptr<media::IMediaSink>& sink,
                                                           std::string_view name) override;

private:
    MediaAssets& media_;
    assets::IStreamerStore& streamers_;
};

}  // namespace velmar::vosk
