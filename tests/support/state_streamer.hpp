/*
 * Lets code that starts, pauses and stops a streamer run with no media work behind it. The three
 * commands overwrite one state value and the three queries compare against it, while stream counts
 * and descriptions are fixed answers.
 */
#pragma once
// A media streamer that only keeps its state, with one video sink that drops every frame.
#include "media/streamers/media_streamer.hpp"

#include <stdexcept>
#include <string>

namespace velmar::test {

class StateStreamer final : public media::IMediaStreamer {
public:
    // Its answers are constants: it reports stopped even while the streamer around it is running.
    class Sink final : public media::IVideoSink {
    public:
        bool is_running() const override { return false; }
        bool is_paused() const override { return false; }
        bool is_stopped() const override { return true; }
        void set_flip_vertical(bool) override {}
        void write_frame(media::VideoFrame) override {}
    };

    std::size_t audio_sink_count() const override { return 0; }
    // Points at a member, so it is valid only as long as the streamer and must not be deleted.
    media::IVideoSink* video_sink() override { return &sink; }
    // Throws for every index, in line with the audio sink count of 0.
    media::IAudioSink* audio_sink(unsigned) override { throw std::out_of_range("no audio"); }
    std::size_t video_sink_count() const override { return 1; }
    std::size_t audio_input_count() const override { return 0; }
    media::VideoInfo video_stream_info(unsigned) const override { return {}; }
    media::AudioInfo audio_stream_info(unsigned) const override { return {}; }
    bool set_audio_sink_enabled(unsigned, bool) override { return false; }
    bool audio_sink_enabled(unsigned) const override { return false; }
    // No transition is refused: pausing a stopped streamer makes it paused.
    void start() override { state = media::MediaState::running; }
    void pause() override { state = media::MediaState::paused; }
    void stop() override { state = media::MediaState::stopped; }
    bool is_running() const override { return state == media::MediaState::running; }
    bool is_paused() const override { return state == media::MediaState::paused; }
    bool is_stopped() const override { return state == media::MediaState::stopped; }
    std::string written_url() const override { return written; }

    // Public, so a test can also set a state directly.
    media::MediaState state = media::MediaState::stopped;
    std::string written;  // what the sink says it writes
    Sink sink;
};

}  // namespace velmar::test
