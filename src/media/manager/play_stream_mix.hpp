#pragma once
// Joins the audio of every player into one mix, plays it on the default output and hands the
// same mix to the first audio sink of every streamer.
#include "media/core/audio_format.hpp"
#include "media/core/frame_queues.hpp"
#include "media/players/media_player.hpp"
#include "media/streamers/media_streamer.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::media {
class AudioMixer;
class AudioPlayDevice;
class AudioSplitter;
class MediaManager;
}  // namespace velmar::media

namespace velmar::vosk {

class IPlayStreamMix {
public:
    virtual ~IPlayStreamMix() = default;
    virtual std::shared_ptr<media::IMediaPlayer> add_player(std::string_view name,
                                                            std::shared_ptr<media::IMediaPlayer> player) = 0;
    virtual std::shared_ptr<media::IMediaStreamer> add_streamer(std::string_view name,
                                                                std::shared_ptr<media::IMediaStreamer> streamer) = 0;
    virtual void remove_player(const std::shared_ptr<media::IMediaPlayer>& player) = 0;
    virtual void remove_streamer(const std::shared_ptr<media::IMediaStreamer>& streamer) = 0;
    virtual void reset() = 0;
    virtual bool playback_enabled() const = 0;
    virtual void set_playback_enabled(bool enabled) = 0;
};

// A sink of the mix's own: handing it a queue makes that queue a mixer input.
class AudioSink2 final : public media::IAudioSink {
public:
    using Register = std::function<void(const std::shared_ptr<media::AudioQueue>&)>;
    explicit AudioSink2(Register on_input) : register_(std::move(on_input)) {}

    bool is_running() const override { return true; }
    bool is_paused() const override { return false; }
    bool is_stopped() const override { return false; }
    void write_frame(media::AudioFrame) override {}
    void set_input(std::shared_ptr<media::AudioQueue> input) override;
    std::shared_ptr<media::AudioQueue> input() const override { return input_; }
    void pull() override {}

private:
    Register register_;
    std::shared_ptr<media::AudioQueue> input_;
};

// players → mixer → mixer queue → splitter → play queue → speakers, and → stream tap.
class AudioMixerWrap {
public:
    // Throws what opening the playback device throws.
    explicit AudioMixerWrap(media::MediaManager* manager);
    ~AudioMixerWrap();

    std::shared_ptr<media::IAudioSink> create_audio_sink();
    // Detaches every sink's queue from the mixer and forgets the sinks.
    void clear_sinks();
    // Forgets the sink and detaches its queue from the mixer.
    void remove_sink(const std::shared_ptr<media::IAudioSink>& sink);
    const media::AudioParams& format() const { return format_; }
    const std::shared_ptr<media::AudioQueue>& stream_tap() const { return stream_tap_; }
    media::AudioMixer& mixer() { return *mixer_; }
    media::AudioPlayDevice& play_device() { return *play_device_; }

private:
    media::MediaManager* manager_;
    media::AudioParams format_;
    std::shared_ptr<media::AudioQueue> mixer_queue_;
    std::shared_ptr<media::AudioQueue> play_queue_;
    std::shared_ptr<media::AudioMixer> mixer_;
    std::shared_ptr<media::AudioSplitter> splitter_;
    std::shared_ptr<media::AudioPlayDevice> play_device_;
    std::shared_ptr<media::AudioQueue> stream_tap_;
    std::vector<std::shared_ptr<media::IAudioSink>> sinks_;
};

class DefaultPlayStreamContext final : public IPlayStreamMix {
public:
    explicit DefaultPlayStreamContext(media::MediaManager* manager);
    ~DefaultPlayStreamContext() override;

    std::shared_ptr<media::IMediaPlayer> add_player(std::string_view name,
                                                    std::shared_ptr<media::IMediaPlayer> player) override;
    std::shared_ptr<media::IMediaStreamer> add_streamer(std::string_view name,
                                                        std::shared_ptr<media::IMediaStreamer> streamer) override;
    void remove_player(const std::shared_ptr<media::IMediaPlayer>& player) override;
    void remove_streamer(const std::shared_ptr<media::IMediaStreamer>& streamer) override;
    void reset() override;
    bool playback_enabled() const override;
    void set_playback_enabled(bool enabled) override;

    // For checks: the graph's pieces.
    AudioMixerWrap& wrap();
    media::AudioSplitter& stream_splitter();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::vosk
