#pragma once
// The engine room of a media engine: a worker pool of two threads whose 5 ms tick updates every
// live player and streamer and offers each audio-graph node one more processing step.
#include "media/core/audio_format.hpp"
#include "media/core/frame_queues.hpp"
#include "media/players/media_player.hpp"
#include "media/core/media_sink.hpp"
#include "media/core/media_source.hpp"
#include "media/streamers/media_streamer.hpp"

#include <memory>

namespace velmar::media {

class AudioMixer;
class AudioSplitter;
class AudioPlayDevice;
class TaskScheduler;

class MediaManager {
public:
    MediaManager();
    ~MediaManager();
    MediaManager(const MediaManager&) = delete;
    MediaManager& operator=(const MediaManager&) = delete;

    // Each factory registers what it makes weakly and returns the only strong reference; what it
    // throws propagates and nothing is registered.
    std::shared_ptr<IMediaPlayer> create_player(const std::shared_ptr<IMediaSource>& source);
    std::shared_ptr<IMediaStreamer> create_streamer(const std::shared_ptr<IMediaSink>& sink);
    std::shared_ptr<AudioMixer> create_audio_mixer(std::shared_ptr<AudioQueue> output, const AudioParams& format);
    std::shared_ptr<AudioSplitter> create_audio_splitter(std::shared_ptr<AudioQueue> input, const AudioParams& format);
    std::shared_ptr<AudioPlayDevice> create_audio_play_device(const AudioParams& format);

    TaskScheduler* scheduler();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::media
